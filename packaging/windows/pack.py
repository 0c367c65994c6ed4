#!/usr/bin/env python3
"""The steps of the Windows packing that make it reproducible, and a look
into the programs it packs, with nothing but Python's standard library:

  pack.py stamp EPOCH FILE...       every time stamp a Windows program or
                                    DLL carries (its header, exports,
                                    resources, debugging entries) set to
                                    EPOCH, the header's checksum made anew
  pack.py zip EPOCH FOLDER ZIPFILE  FOLDER (its name included) into
                                    ZIPFILE: names in a fixed order, every
                                    entry dated EPOCH, no owner or mode
                                    beyond the executable bit
  pack.py manifest FILE             the application manifest FILE carries
  pack.py timestamps FILE           the time stamps of FILE, one a line

Built twice from the same commit, the zip and the installer are then the
same bytes (scripts/test-windows checks that)."""

import os
import struct
import sys
import time
import zipfile

RT_MANIFEST = 24


class PeFile:
    """The parts of a PE file (a Windows program or DLL) that hold time
    stamps or the manifest."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[self.pe:self.pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        coff = self.pe + 4
        self.timestamp_offset = coff + 4
        sections = struct.unpack_from("<H", data, coff + 2)[0]
        optional_size = struct.unpack_from("<H", data, coff + 16)[0]
        self.optional = coff + 20
        magic = struct.unpack_from("<H", data, self.optional)[0]
        if magic == 0x20B:  # PE32+
            directories = self.optional + 112
        elif magic == 0x10B:  # PE32
            directories = self.optional + 96
        else:
            raise ValueError("unknown optional header")
        self.checksum_offset = self.optional + 64
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        table = self.optional + optional_size
        self.sections = []
        for i in range(sections):
            entry = table + 40 * i
            virtual_size, address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_pointer))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError("address 0x%x in no section" % rva)

    def directory(self, index):
        if index >= len(self.directories):
            return None
        rva, size = self.directories[index]
        return (self.offset(rva), size) if rva and size else None

    def stamp_offsets(self):
        """Where the file keeps time stamps: (description, file offset)."""
        found = [("header", self.timestamp_offset)]
        exports = self.directory(0)
        if exports:
            found.append(("exports", exports[0] + 4))
        resources = self.directory(2)
        if resources:
            for offset in self.resource_directories(resources[0]):
                found.append(("resources", offset + 4))
        debug = self.directory(6)
        if debug:
            for i in range(debug[1] // 28):
                found.append(("debug", debug[0] + 28 * i + 4))
        return found

    def resource_directories(self, root):
        pending = [0]
        seen = []
        while pending:
            relative = pending.pop()
            seen.append(root + relative)
            named, numbered = struct.unpack_from("<HH", self.data, root + relative + 12)
            for i in range(named + numbered):
                target = struct.unpack_from("<I", self.data, root + relative + 16 + 8 * i + 4)[0]
                if target & 0x80000000:
                    pending.append(target & 0x7FFFFFFF)
        return seen

    def manifests(self):
        resources = self.directory(2)
        if not resources:
            return []
        root = resources[0]

        def entries(relative):
            named, numbered = struct.unpack_from("<HH", self.data, root + relative + 12)
            for i in range(named + numbered):
                yield struct.unpack_from("<II", self.data, root + relative + 16 + 8 * i)

        found = []
        for ident, target in entries(0):
            if ident != RT_MANIFEST or not target & 0x80000000:
                continue
            for _, names in entries(target & 0x7FFFFFFF):
                for _, language in entries(names & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", self.data, root + language)
                    start = self.offset(rva)
                    found.append(bytes(self.data[start:start + size]))
        return found

    def checksum(self):
        """The header's checksum as Windows computes it (CheckSumMappedFile),
        of a file whose checksum field holds zero."""
        data = bytes(self.data) + b"\0" * (len(self.data) % 2)
        total = 0
        for (word,) in struct.iter_unpack("<H", data):
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        return (total + len(self.data)) & 0xFFFFFFFF


def stamp(epoch, paths):
    for path in paths:
        with open(path, "rb") as f:
            data = bytearray(f.read())
        pe = PeFile(data)
        # A zero stamp says "none" and stays so.
        for _, offset in pe.stamp_offsets():
            if struct.unpack_from("<I", data, offset)[0] != 0:
                struct.pack_into("<I", data, offset, epoch)
        if struct.unpack_from("<I", data, pe.checksum_offset)[0] != 0:
            struct.pack_into("<I", data, pe.checksum_offset, 0)
            struct.pack_into("<I", data, pe.checksum_offset, PeFile(data).checksum())
        with open(path, "wb") as f:
            f.write(data)


def pack_zip(epoch, folder, output):
    folder = os.path.normpath(folder)
    base = os.path.dirname(folder)
    # Zip files keep local times without a zone: the same moment in UTC
    # on every machine.
    date = time.gmtime(max(epoch, 315532800))[:6]  # zip knows no time before 1980
    names = []
    for top, folders, files in os.walk(folder):
        folders.sort()
        for name in folders:
            names.append(os.path.join(top, name) + os.sep)
        for name in files:
            names.append(os.path.join(top, name))
    names.sort()
    with zipfile.ZipFile(output, "w") as archive:
        archive.writestr(entry(os.path.relpath(folder, base) + "/", date, 0o40755), b"")
        for path in names:
            relative = os.path.relpath(path, base).replace(os.sep, "/")
            if path.endswith(os.sep):
                archive.writestr(entry(relative + "/", date, 0o40755), b"")
                continue
            mode = 0o100755 if os.access(path, os.X_OK) else 0o100644
            with open(path, "rb") as f:
                archive.writestr(entry(relative, date, mode), f.read(), zipfile.ZIP_DEFLATED)


def entry(name, date, mode):
    info = zipfile.ZipInfo(name, date)
    info.create_system = 3  # Unix, so that the mode below is read as one
    info.external_attr = mode << 16
    return info


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "stamp":
        stamp(int(arguments[1]), arguments[2:])
    elif len(arguments) == 4 and arguments[0] == "zip":
        pack_zip(int(arguments[1]), arguments[2], arguments[3])
    elif len(arguments) == 2 and arguments[0] == "manifest":
        with open(arguments[1], "rb") as f:
            manifests = PeFile(f.read()).manifests()
        if len(manifests) != 1:
            print("%s: %d manifests" % (arguments[1], len(manifests)), file=sys.stderr)
            return 1
        sys.stdout.write(manifests[0].decode("utf-8-sig"))
    elif len(arguments) == 2 and arguments[0] == "timestamps":
        with open(arguments[1], "rb") as f:
            data = f.read()
        for where, offset in PeFile(data).stamp_offsets():
            print(where, struct.unpack_from("<I", data, offset)[0])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
