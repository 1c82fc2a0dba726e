#!/bin/sh
# Builds the test PC's disk into the folder $1: a Debian 12 amd64 system with Wine's 32-bit
# side, the Python packages the Wine tests import and a kernel of its own, then boots it once
# to make the 32-bit Wine prefix (a prefix made outside it by a 64-bit Wine could not run
# 32-bit programs). Leaves disk.img, vmlinuz and initrd.img in $1. Needs root.
# Every file in this folder is part of the image's recipe: changing one rebuilds the image.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$1
root="$out/root"
log="$out/build.log"
packages="wine wine32:i386 wine64 binutils python3-pytest python3-pefile python3-unicorn
          python3-distutils linux-image-amd64 kmod"

# The mirror this machine's own apt takes Debian 12 from, as apt itself reads its sources (both
# formats, disabled files left out): the test PC's packages come from where the machine's do.
mirror=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' 2>/dev/null |
    awk '$2 == "bookworm" { print $1; exit }')
if [ -z "$mirror" ]; then
    echo "The test PC's image needs Debian 12 (bookworm) packages, and this machine's apt" \
         "configuration names no source for them: add one (see sources.list(5))." >&2
    exit 1
fi

started=$(date +%s)
step() {
    echo "  $(( $(date +%s) - started )) s: $*"
}
failed() {
    echo "image build failed; the last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
}
unmount() {
    for dir in "$root/proc" "$root/sys"; do
        if mountpoint -q "$dir"; then umount "$dir"; fi
    done
}
trap unmount EXIT
: >"$log"

step "debootstrap: a minimal Debian 12 from $mirror"
debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$mirror" >>"$log" 2>&1 || failed

step "packages: Wine (64 and 32-bit), Python's test packages, a kernel"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
cp /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"  # start no services
chmod +x "$root/usr/sbin/policy-rc.d"
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
# The initrd only needs to find the virtio disk; a short module list keeps it small and quick.
mkdir -p "$root/etc/initramfs-tools/conf.d"
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/modules"
printf 'virtio_pci\nvirtio_blk\next4\n' >>"$root/etc/initramfs-tools/modules"
chroot "$root" dpkg --add-architecture i386
chroot "$root" apt-get update >>"$log" 2>&1 || failed
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y --no-install-recommends \
    $packages >>"$log" 2>&1 || failed
chroot "$root" apt-get clean
rm -f "$root/usr/sbin/policy-rc.d" "$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
install -m 755 "$here/init" "$root/sbin/halvdag-init"
unmount

step "disk: an ext4 image of the system, kernel and initrd beside it"
cp "$root"/boot/vmlinuz-* "$out/vmlinuz"
cp "$root"/boot/initrd.img-* "$out/initrd.img"
rm -f "$out/disk.img"
mkfs.ext4 -q -L halvdag -d "$root" "$out/disk.img" 6G >>"$log" 2>&1 || failed
rm -rf --one-file-system "$root"

step "first boot: making the 32-bit Wine prefix"
/usr/bin/python3 "$here/../boot.py" --image "$out" --writable --share "$here" \
    --job make-prefix.sh --timeout 1200 >>"$log" 2>&1 || failed
step "done"
