#!/bin/busybox sh
# The virtual machine's init (see vm.sh): loads the modules, puts a writable layer in memory over
# the host's root, shares the results folder at its own path, runs the command there and powers
# off. The command's status goes to .vm-status in the results folder.
/bin/busybox --install -s /bin
export PATH=/bin

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

fail() {
    echo "vm-init: $*" >/dev/console
    poweroff -f
}

for module in $(cat /modules/order); do
    insmod "/modules/$module.ko" || fail "cannot load $module"
done

results=$(sed -n 's/.*kelo\.results=\([^ ]*\).*/\1/p' /proc/cmdline)

mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=512000 hostroot /lower || fail "cannot mount the host's root"
mount -t tmpfs -o mode=0755 tmpfs /upper || fail "cannot mount the writable layer"
mkdir -p /upper/data /upper/work
mount -t overlay -o lowerdir=/lower,upperdir=/upper/data,workdir=/upper/work overlay /newroot || fail "cannot mount the root"

mount -t proc proc /newroot/proc
mount -t sysfs sysfs /newroot/sys
mount -t devtmpfs devtmpfs /newroot/dev
# What udev would link: bash's <(...) needs /dev/fd.
ln -s /proc/self/fd /newroot/dev/fd
ln -s /proc/self/fd/0 /newroot/dev/stdin
ln -s /proc/self/fd/1 /newroot/dev/stdout
ln -s /proc/self/fd/2 /newroot/dev/stderr
mkdir -p /newroot/dev/pts /newroot/dev/shm
mount -t devpts devpts /newroot/dev/pts
mount -t tmpfs tmpfs /newroot/dev/shm
mount -t tmpfs tmpfs /newroot/tmp
mount -t tmpfs tmpfs /newroot/run
mkdir -p "/newroot$results"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 results "/newroot$results" || fail "cannot mount the results folder"
ip link set lo up

[ -c /newroot/dev/snd/seq ] || fail "no /dev/snd/seq"

# The command's own shell, in the host's root: its output goes to the console.
chroot /newroot /bin/bash -c ". '$results/.vm-command'" </dev/null >/dev/console 2>&1
echo $? >"/newroot$results/.vm-status"
sync
poweroff -f
