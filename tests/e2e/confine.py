"""Executes the command in its arguments so that it can write to the current directory only."""

import ctypes
import os
import struct
import sys


def confine():
    """Makes everything but the current directory read-only, and every device unusable."""
    clone_newns, ms_bind, ms_rec, ms_private = 0x20000, 0x1000, 0x4000, 0x40000
    mount_setattr, at_fdcwd, at_recursive, read_only, no_devices = 442, -100, 0x8000, 1, 4
    libc = ctypes.CDLL(None)

    def set_attributes(path, flags, on, off):
        attributes = struct.pack("4Q", on, off, 0, 0)
        return libc.syscall(mount_setattr, at_fdcwd, path, flags, attributes, ctypes.c_size_t(len(attributes)))

    here = os.getcwdb()
    if (
        libc.unshare(clone_newns)
        or libc.mount(None, b"/", None, ms_rec | ms_private, None)
        or libc.mount(here, here, None, ms_bind, None)
        or set_attributes(b"/", at_recursive, read_only | no_devices, 0)
        or set_attributes(here, 0, 0, read_only)
    ):
        sys.exit("cannot confine the browser")
    os.chdir(here)


if __name__ == "__main__":
    confine()
    os.execv(sys.argv[1], sys.argv[1:])
