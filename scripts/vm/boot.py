"""Boots the test PC and runs one job in it; exits with the job's exit status.

    /usr/bin/python3 scripts/vm/boot.py --image DIR --share FOLDER --job SCRIPT [--writable]
                                        [--timeout SECONDS]

The PC is QEMU's emulated x86-64 (no hardware virtualisation needed), booted straight into its
own kernel with the init of scripts/vm/image/init. FOLDER is shared into it over virtio-9p and
mounted at the same absolute path; the init runs SCRIPT (a path relative to FOLDER) there. The
guest's console streams to standard output as it comes. Unless --writable, the disk is a
snapshot, so every run starts from the image as it was built and leaves it unchanged. A guest
that has not finished within the time limit is stopped and the run fails; so does one that
stops without reporting its job's status.
"""

import argparse
import os
import subprocess
import sys
import threading
import time

BOOTED_MARK = "halvdag-init: booted"
EXIT_MARK = "halvdag-guest-exit: "


def qemu_command(image, share, job, writable):
    cmdline = ["console=ttyS0", "root=/dev/vda", "rw", "init=/sbin/halvdag-init", "quiet",
               "loglevel=3", "fsck.mode=skip", "panic=-1", f"halvdag.share={share}",
               f"halvdag.job={job}"]
    # QEMU's default CPU model on purpose: with -cpu max, Debian 12's QEMU made every 32-bit
    # Wine program die in a kernel oops (a page fault on its iret back to user mode).
    return ["qemu-system-x86_64", "-accel", "tcg,thread=multi", "-smp", "2", "-m", "2048",
            "-nodefaults", "-no-reboot", "-display", "none",
            "-serial", "stdio", "-monitor", "none", "-nic", "none",
            "-kernel", os.path.join(image, "vmlinuz"),
            "-initrd", os.path.join(image, "initrd.img"),
            "-append", " ".join(cmdline),
            "-drive", f"file={os.path.join(image, 'disk.img')},format=raw,if=virtio,"
                      f"cache=unsafe,snapshot={'off' if writable else 'on'}",
            "-virtfs", f"local,path={share},mount_tag=share,security_model=none,"
                       "multidevs=remap,id=share"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--image", required=True)
    parser.add_argument("--share", required=True)
    parser.add_argument("--job", required=True)
    parser.add_argument("--writable", action="store_true")
    parser.add_argument("--timeout", type=float, default=1800)
    args = parser.parse_args()
    share = os.path.abspath(args.share)
    if any(c.isspace() for c in share):
        print(f"cannot share {share!r}: the kernel command line names it, so no spaces",
              file=sys.stderr)
        return 1

    started = time.monotonic()
    guest = subprocess.Popen(qemu_command(args.image, share, args.job, args.writable),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT)
    statuses = []

    def relay():
        for raw in guest.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\r\n").replace("\r", "")
            if statuses:
                continue  # the power-off's own messages
            if line.startswith(BOOTED_MARK):
                print(f"test PC booted in {time.monotonic() - started:.0f} s", flush=True)
            elif line.startswith(EXIT_MARK):
                statuses.append(line[len(EXIT_MARK):].strip())
            else:
                print(line, flush=True)

    reader = threading.Thread(target=relay, daemon=True)
    reader.start()
    try:
        guest.wait(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        guest.kill()
        guest.wait()
        reader.join(5)
        print(f"test PC stopped: not finished after {args.timeout:.0f} s", flush=True)
        return 1
    reader.join(5)
    elapsed = time.monotonic() - started
    if not statuses or not statuses[-1].isdigit():
        print(f"test PC stopped after {elapsed:.0f} s without reporting its job's status "
              f"(QEMU exit status {guest.returncode})", flush=True)
        return 1
    print(f"test PC: job {args.job} exited with {statuses[-1]} after {elapsed:.0f} s "
          "(boot, job and power-off)", flush=True)
    return int(statuses[-1])


if __name__ == "__main__":
    sys.exit(main())
