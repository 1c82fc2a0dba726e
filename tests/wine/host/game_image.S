# The game's side of the test host, at the game's own addresses: its clock routine with the
# four calls the plugin redirects, its text routines and formatter, and its text-state bytes.
# The linker places each section at a fixed address (see CMakeLists.txt); code sections are
# read-only, so the plugin has to change their protection and put it back.
        .intel_syntax noprefix

# Data -----------------------------------------------------------------------------------
        .section .gdata,"dw"                 # at 0xC71000
        .globl _ClockInputs
_ClockInputs:                               # what the next clock draw shows, set by the host
        .long 0, 0                          # hours, minutes
        .long 0, 0                          # scale x, y (floats)
        .long 0                             # colour: red, green, blue, alpha
        .long 0, 0                          # x, y (floats)
        .org 0x100
ClockBuffer:
        .space 32
        .org 0x200
ClockFormat:
        .asciz "%02d:%02d"
        .org 0x300
SavedEsp:       .long 0                     # where a site's caller left the stack
SavedEbp:       .long 0
FpuEnvironment: .space 28
        .org 0xA94
        .globl _TextStateLow
_TextStateLow:  .byte 0, 0, 0               # 0xC71A94 to 0xC71A96
        .org 0xA9B
        .globl _TextStateHigh
_TextStateHigh: .byte 0, 0                  # 0xC71A9B and 0xC71A9C
        .org 0x1000

# The clock routine -----------------------------------------------------------------------
# Calls the four sites in the game's order (scale, format, colour, print), pushing arguments
# and removing them after each call, as the game does. Around each site it checks what the C
# calling convention promises the caller: EBX, ESI, EDI, EBP and ESP as before, and the x87
# stack empty.
        .section .gclock,"xr"                # at 0x58E000
        .org 0xB00, 0xCC
        .globl _ClockRoutine
_ClockRoutine:                              # 0x58EB00
        push ebp
        mov ebp, esp
        push ebx
        push esi
        push edi

        push dword ptr [_ClockInputs + 12]  # scale y
        push dword ptr [_ClockInputs + 8]   # scale x
        call SetSentinels
        .org 0xB4E, 0x90
        call SetScaleStub                   # site 0x58EB4E
        push 2
        call CheckRegisters
        add esp, 8

        push dword ptr [_ClockInputs + 4]   # minutes
        push dword ptr [_ClockInputs]       # hours
        push offset ClockFormat
        push offset ClockBuffer
        call SetSentinels
        .org 0xBAF, 0x90
        call GameFormatStub                 # site 0x58EBAF
        push 1
        call CheckRegisters
        add esp, 16

        push dword ptr [_ClockInputs + 16]  # colour
        call SetSentinels
        .org 0xBDD, 0x90
        call SetColorStub                   # site 0x58EBDD
        push 3
        call CheckRegisters
        add esp, 4

        push offset ClockBuffer
        push dword ptr [_ClockInputs + 24]  # y
        push dword ptr [_ClockInputs + 20]  # x
        call SetSentinels
        .org 0xC21, 0x90
        call PrintStub                      # site 0x58EC21
        push 4
        call CheckRegisters
        add esp, 12

        pop edi
        pop esi
        pop ebx
        pop ebp
        ret

# Gives the registers a callee must keep values of our own, and notes the stack.
SetSentinels:
        mov ebx, 0x1B1B1B1B
        mov esi, 0x5E5E5E5E
        mov edi, 0xD1D1D1D1
        lea eax, [esp + 4]
        mov [SavedEsp], eax
        mov [SavedEbp], ebp
        ret

# After a site: [esp + 4] is the site's number in the hook table, removed on return. Reports
# every broken promise.
CheckRegisters:
        push eax
        push ecx
        xor eax, eax
        cmp ebx, 0x1B1B1B1B
        je 1f
        or eax, 1
1:      cmp esi, 0x5E5E5E5E
        je 2f
        or eax, 2
2:      cmp edi, 0xD1D1D1D1
        je 3f
        or eax, 4
3:      cmp ebp, [SavedEbp]
        je 4f
        or eax, 8
4:      lea ecx, [esp + 16]                 # pushed ecx, eax, the return and the number
        cmp ecx, [SavedEsp]
        je 5f
        or eax, 16
5:      fnstenv [FpuEnvironment]
        fldenv [FpuEnvironment]             # fnstenv masks exceptions: put them back
        cmp word ptr [FpuEnvironment + 8], 0xFFFF
        je 6f
        or eax, 32
6:      test eax, eax
        jz 7f
        push eax
        push dword ptr [esp + 16]
        call _ReportViolation
        add esp, 8
7:      pop ecx
        pop eax
        ret 4

# Runs the clock routine once with the stack `misalignment` bytes below a 16-byte boundary.
        .globl _RunClock
_RunClock:
        push ebp
        mov ebp, esp
        and esp, -16
        sub esp, [ebp + 8]
        call _ClockRoutine
        mov esp, ebp
        pop ebp
        ret

# The text routines -------------------------------------------------------------------------
# Each scrambles the registers any C function may change, then records its call (host.c).
        .section .gtext,"xr"                 # at 0x719000
        .org 0x380, 0xCC
SetScaleStub:                               # 0x719380
        call Scramble
        jmp _RecordSetScale
        .org 0x430, 0xCC
SetColorStub:                               # 0x719430
        call Scramble
        jmp _RecordSetColor
        .org 0x490, 0xCC
        call Scramble                       # 0x719490
        jmp _RecordSetFontStyle
        .org 0x570, 0xCC
        call Scramble                       # 0x719570
        jmp _RecordSetTextMode
        .org 0x590, 0xCC
        call Scramble                       # 0x719590
        jmp _RecordSetOutline
        .org 0x10E0, 0xCC
        call Scramble                       # 0x71A0E0
        jmp _RecordMeasure
        .org 0x1210, 0xCC
        call Scramble                       # 0x71A210
        jmp _RecordFlush
        .org 0x1700, 0xCC
PrintStub:                                  # 0x71A700
        call Scramble
        jmp _RecordPrint
        .org 0x1800, 0xCC
        .globl _OtherModPrint
_OtherModPrint:                             # 0x71A800: where another mod sent the print call
        call Scramble
        jmp _RecordOtherModPrint
        .org 0x1900, 0xCC
Scramble:
        mov eax, 0x0BADF00D
        mov ecx, 0xDEADBEEF
        mov edx, 0xFEEDFACE
        pcmpeqd xmm0, xmm0
        pcmpeqd xmm1, xmm1
        pcmpeqd xmm2, xmm2
        pcmpeqd xmm3, xmm3
        pcmpeqd xmm4, xmm4
        pcmpeqd xmm5, xmm5
        pcmpeqd xmm6, xmm6
        pcmpeqd xmm7, xmm7
        ret
        .org 0x2000, 0xCC

# The game's own formatter, which the plugin replaces at site 1.
        .section .gfmt,"xr"                  # at 0x821000
        .org 0xBB5, 0xCC
GameFormatStub:                             # 0x821BB5
        call Scramble
        jmp _RecordGameFormat
        .org 0x1000, 0xCC
