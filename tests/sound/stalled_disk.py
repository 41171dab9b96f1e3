#!/usr/bin/python3
"""A disk that hangs: a filesystem of one file, Rollsound.wav, the size of the
file given, whose every read waits for ever. A read that has begun leaves
the file MARK, so that a test can tell the reader is stuck.
Usage: stalled_disk.py SOURCE MARK MOUNTPOINT -f"""
import errno
import os
import stat
import sys
import time

import fuse

fuse.fuse_python_api = (0, 2)
NAME = "/Rollsound.wav"


class StalledDisk(fuse.Fuse):
    def __init__(self, size, mark, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.size, self.mark = size, mark

    def getattr(self, path):
        st = fuse.Stat()
        if path == "/":
            st.st_mode, st.st_nlink = stat.S_IFDIR | 0o755, 2
        elif path == NAME:
            st.st_mode, st.st_nlink, st.st_size = stat.S_IFREG | 0o444, 1, self.size
        else:
            return -errno.ENOENT
        return st

    def readdir(self, path, offset):
        for name in (".", "..", NAME[1:]):
            yield fuse.Direntry(name)

    def open(self, path, flags):
        return 0 if path == NAME else -errno.ENOENT

    def read(self, path, size, offset):
        with open(self.mark, "w"):
            pass
        while True:
            time.sleep(3600)


def main():
    source, mark = sys.argv[1], sys.argv[2]
    disk = StalledDisk(os.path.getsize(source), mark, version="%prog " + fuse.__version__, usage=__doc__)
    disk.parse(sys.argv[3:], errex=1)
    disk.main()


if __name__ == "__main__":
    main()
