#!/bin/sh
# Exits 0 when this machine runs 32-bit x86 programs, which Wine's 32-bit side needs; some
# kernels are built without that. Asks the kernel directly with a program of three
# instructions, so nothing needs installing first. Otherwise prints why not and exits 1.
set -u
if ! command -v as >/dev/null 2>&1 || ! command -v ld >/dev/null 2>&1; then
    echo "there is no assembler and linker (binutils) to build the 32-bit probe with"
    exit 1
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '.globl _start\n_start: movl $1, %%eax\n movl $0, %%ebx\n int $0x80\n' >"$probe/p.s"
if ! as --32 "$probe/p.s" -o "$probe/p.o" 2>/dev/null || ! ld -m elf_i386 "$probe/p.o" -o "$probe/p" 2>/dev/null; then
    echo "binutils here cannot build a 32-bit program"
    exit 1
fi
if ! "$probe/p" 2>/dev/null; then
    echo "this machine cannot run 32-bit programs (its kernel refuses a 32-bit ELF)"
    exit 1
fi
