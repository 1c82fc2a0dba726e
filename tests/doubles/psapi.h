// Stand-in for the process-status declarations halvdag-check uses, under the kernel32 names
// Windows 7 and later export; processes_double.cpp implements them.
#pragma once

#include <windows.h>

#define LIST_MODULES_ALL 3

typedef struct _MODULEINFO {
    LPVOID lpBaseOfDll;
    DWORD SizeOfImage;
    LPVOID EntryPoint;
} MODULEINFO;

BOOL K32EnumProcesses(DWORD* ids, DWORD size, DWORD* needed);
BOOL K32EnumProcessModulesEx(HANDLE process, HMODULE* modules, DWORD size, DWORD* needed,
                             DWORD filter);
BOOL K32GetModuleInformation(HANDLE process, HMODULE module, MODULEINFO* info, DWORD size);
DWORD K32GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR name, DWORD size);
