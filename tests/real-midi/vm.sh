#!/usr/bin/env bash
# Runs a command inside a virtual machine whose kernel has the ALSA sequencer, which this machine's
# kernel may lack: QEMU (software emulation, no KVM needed) boots Debian's own kernel with a small
# initramfs that loads the sound modules (snd-seq, snd-seq-dummy, snd-virmidi) and mounts this
# machine's root read-only over 9p, with a writable layer in memory on top. The command runs there
# as root, in the current folder, with this machine's programs and files; only RESULTS_DIR, shared
# writable at the same path, keeps what it writes. Its output comes back on this terminal and its
# exit status is this script's (125 when the machine itself failed).
#
# Usage: vm.sh RESULTS_DIR COMMAND [ARGUMENT...]
# The kernel and the initramfs are built once, into ${XDG_CACHE_HOME:-~/.cache}/kelo-real-midi.
# KELO_VM_MEMORY (MiB, default 3072) and KELO_VM_CPUS (default 1) size it. One processor leaves the
# emulator's own threads a core of this machine: the machine keeps its time better and runs faster.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 RESULTS_DIR COMMAND [ARGUMENT...]" >&2
    exit 2
fi

RESULTS=$(realpath -m "$1")
shift
mkdir -p "$RESULTS"
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/kelo-real-midi"

for tool in qemu-system-x86_64 busybox cpio apt-get dpkg-deb; do
    if ! command -v "$tool" >/dev/null; then
        echo "vm.sh: $tool is missing (scripts/test-real-midi installs it)" >&2
        exit 125
    fi
done

# The modules the machine needs, each loaded after those it depends on: the 9p share over virtio,
# the writable layer, the sequencer with its high-resolution timer, "Midi Through", and virtual raw
# MIDI ports.
MODULES=(virtio_pci 9pnet_virtio 9p overlay snd-hrtimer snd-seq-dummy snd-virmidi)

# add_module NAME: copies the module (after those it depends on) into the initramfs, once.
add_module() {
    local name=${1//_/[-_]} file dependency
    grep -qx -- "$1" "$initramfs/modules/order" 2>/dev/null && return 0
    file=$(find "$KERNEL_DIR/root/lib/modules" -regex ".*/$name\.ko\(\.xz\|\.zst\)?" | head -n 1)
    [ -n "$file" ] || { echo "vm.sh: the kernel has no module $1" >&2; return 1; }
    case "$file" in
        *.xz) xz -dc "$file" >"$initramfs/modules/$1.ko" ;;
        *.zst) zstd -qdc "$file" >"$initramfs/modules/$1.ko" ;;
        *) cp "$file" "$initramfs/modules/$1.ko" ;;
    esac
    for dependency in $(tr '\0' '\n' <"$initramfs/modules/$1.ko" | sed -n 's/^depends=//p' | tr ',' ' '); do
        add_module "$dependency" || return 1
    done
    echo "$1" >>"$initramfs/modules/order"
}

# Debian's current kernel package, unpacked (not installed) into the cache.
kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1
}

prepare_kernel() {
    local package
    package=$(kernel_package)
    if [ -z "$package" ]; then
        apt-get update -qq
        package=$(kernel_package)
    fi
    [ -n "$package" ] || { echo "vm.sh: apt knows no linux-image-amd64" >&2; return 1; }
    # A new kernel, or a change to the machine's init or modules, makes a new initramfs.
    KERNEL_DIR="$CACHE/$package-$( (cat "$(dirname "${BASH_SOURCE[0]}")/vm-init.sh" && echo "${MODULES[*]}") | sha256sum | cut -c 1-12)"
    [ -f "$KERNEL_DIR/initrd.gz" ] && return 0

    rm -rf "$KERNEL_DIR" && mkdir -p "$KERNEL_DIR/deb"
    (cd "$KERNEL_DIR/deb" && apt-get download "$package" >/dev/null 2>&1) || {
        echo "vm.sh: cannot download $package" >&2
        return 1
    }
    dpkg-deb -x "$KERNEL_DIR"/deb/*.deb "$KERNEL_DIR/root"
    cp "$KERNEL_DIR"/root/boot/vmlinuz-* "$KERNEL_DIR/vmlinuz"

    initramfs="$KERNEL_DIR/initramfs"
    local name
    mkdir -p "$initramfs"/{bin,dev,proc,sys,host,lower,upper,newroot,modules}
    cp /bin/busybox "$initramfs/bin/busybox"
    for name in "${MODULES[@]}"; do
        add_module "$name" || return 1
    done
    cp "$(dirname "${BASH_SOURCE[0]}")/vm-init.sh" "$initramfs/init"
    chmod +x "$initramfs/init"
    (cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1) >"$KERNEL_DIR/initrd.gz"
    rm -rf "$KERNEL_DIR/deb" "$KERNEL_DIR/root" "$initramfs"
}

prepare_kernel || exit 125

# The command, its folder and environment, for the machine's init to run.
{
    printf 'cd %q || exit 125\n' "$PWD"
    export -p | grep -Ev '^declare -x (BASH_[A-Z_]*|DISPLAY|PWD|OLDPWD|SHLVL|_|TERM|XAUTHORITY)='
    printf 'exec'
    printf ' %q' "$@"
    printf '\n'
} >"$RESULTS/.vm-command"
rm -f "$RESULTS/.vm-status"

# Without SMAP: QEMU 7.2's emulation reads the stack of an iretq done in user mode as the kernel
# would, which SMAP forbids; the kernel then kills the program. Wine returns from its system calls
# with iretq: every Windows program under Wine died so, at random points (once reported by Wine as
# a stack overflow, the faulting address being the stack's).
qemu-system-x86_64 -accel tcg -machine q35 -cpu max,smap=off -m "${KELO_VM_MEMORY:-3072}" -smp "${KELO_VM_CPUS:-1}" \
    -nographic -no-reboot -nic none -fw_cfg name=etc/sercon-port,string=0 \
    -kernel "$KERNEL_DIR/vmlinuz" -initrd "$KERNEL_DIR/initrd.gz" \
    -append "console=ttyS0 quiet loglevel=3 panic=-1 kelo.results=$RESULTS" \
    -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
    -fsdev local,id=results,path="$RESULTS",security_model=none \
    -device virtio-9p-pci,fsdev=results,mount_tag=results </dev/null 2> >(grep -v 'fw_cfg item names' >&2) |
    sed -u 's/\r//g' | grep --line-buffered -v 'reboot: Power down$' || true

if [ ! -f "$RESULTS/.vm-status" ]; then
    echo "vm.sh: the virtual machine ended without running the command" >&2
    exit 125
fi
exit "$(cat "$RESULTS/.vm-status")"
