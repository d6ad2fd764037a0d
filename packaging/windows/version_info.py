#!/usr/bin/env python3
"""Reads the version resource (VERSIONINFO) of a Windows program as Windows' Explorer shows it.

Usage: version_info.py PROGRAM.exe            prints NAME=VALUE lines: the fixed part's numbers
                                              (FILEVERSION, PRODUCTVERSION), each string of the
                                              first language, and Symbols, the number of entries
                                              in the program's symbol table (0 once stripped)
       version_info.py PROGRAM.exe NAME       prints that one value, or fails when it is missing

The package takes its version from the program's own resource, which the build writes from the
same version as the program's title and `kelo --version`, so the two cannot drift apart. Besides,
the resource is read from the file as Windows reads it, not from the build's resource script.
"""

import struct
import sys

RT_VERSION = 16


class NoVersion(ValueError):
    pass


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a Windows program (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a Windows program (no PE header)")
        (self.symbol_table, self.symbol_count) = struct.unpack_from("<II", data, pe + 12)
        section_count = struct.unpack_from("<H", data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        (self.resource_rva, self.resource_size) = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(section_count):
            entry = table + 40 * i
            name = data[entry:entry + 8].rstrip(b"\0").decode("latin-1")
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, entry + 8)
            self.sections.append((name, rva, max(virtual_size, raw_size), raw_offset))

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address 0x%x lies in no section" % rva)

    def resource(self, kind):
        """The data of the first resource of that type (any name, any language)."""
        if self.resource_rva == 0:
            raise NoVersion("the program has no resources")
        base = self.offset(self.resource_rva)
        entry = self._find(base, base, kind)
        for _ in range(2):  # name, then language: the first of each
            entry = self._first(base, entry)
        rva, size = struct.unpack_from("<II", self.data, base + entry)
        start = self.offset(rva)
        return self.data[start:start + size]

    def _entries(self, base, directory):
        named, numbered = struct.unpack_from("<HH", self.data, directory + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", self.data, directory + 16 + 8 * i)

    def _find(self, base, directory, kind):
        for name, target in self._entries(base, directory):
            if name == kind and target & 0x80000000:
                return base + (target & 0x7FFFFFFF)
        raise NoVersion("the program has no version resource")

    def _first(self, base, directory):
        for _, target in self._entries(base, directory):
            if target & 0x80000000:
                return base + (target & 0x7FFFFFFF)
            return target
        raise ValueError("an empty resource directory")


def blocks(data, start, end):
    """The blocks of a version resource between two offsets: (key, value bytes, text?, children)."""
    while start + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, start)
        if length == 0:
            break
        key_end = start + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[start + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        value_bytes = value_length * 2 if is_text else value_length
        children = (value + value_bytes + 3) & ~3
        yield key, data[value:value + value_bytes], is_text, (children, start + length)
        start = (start + length + 3) & ~3


def version_info(path):
    with open(path, "rb") as program:
        image = Image(program.read())
    fields = {"Symbols": str(image.symbol_count)}
    try:
        data = image.resource(RT_VERSION)
    except NoVersion:
        return fields
    for key, value, _, (children, end) in blocks(data, 0, len(data)):
        if key != "VS_VERSION_INFO":
            raise ValueError("the version resource starts with %r" % key)
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", value)
        if signature != 0xFEEF04BD:
            raise ValueError("the version resource's fixed part has no signature")
        number = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        fields["FILEVERSION"] = number(file_ms, file_ls)
        fields["PRODUCTVERSION"] = number(product_ms, product_ls)
        for child, _, _, (tables, child_end) in blocks(data, children, end):
            if child != "StringFileInfo":
                continue
            for _, _, _, (strings, table_end) in blocks(data, tables, child_end):
                for name, text, _, _ in blocks(data, strings, table_end):
                    fields.setdefault(name, text.decode("utf-16-le").rstrip("\0"))
    return fields


def main(arguments):
    if len(arguments) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    try:
        fields = version_info(arguments[0])
    except (OSError, ValueError, struct.error) as problem:
        sys.stderr.write("version_info.py: %s: %s\n" % (arguments[0], problem))
        return 1
    if len(arguments) == 2:
        if arguments[1] not in fields:
            sys.stderr.write("version_info.py: %s has no %s\n" % (arguments[0], arguments[1]))
            return 1
        print(fields[arguments[1]])
    else:
        for name, value in fields.items():
            print("%s=%s" % (name, value))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
