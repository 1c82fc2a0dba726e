// The bounds-checked sprintf of the Windows C runtime, which glibc lacks. The native test
// build includes this ahead of every source.
#pragma once

#ifdef __cplusplus
#include <stdio.h>

template <typename... Args>
int sprintf_s(char* buffer, size_t size, const char* format, Args... args)
{
    return snprintf(buffer, size, format, args...);
}
#endif
