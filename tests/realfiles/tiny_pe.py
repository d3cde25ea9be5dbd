"""Tiny x86-64 PE images written byte by byte, for loader cases no linker writes: a program
whose entry point returns 0 at once, and DLLs whose entry point returns TRUE, with import
names and export tables exactly as given (stored bytes, ordinals, Base)."""
import struct

SECTION_RVA = 0x1000
FILE_ALIGNMENT = 0x200


def _align(value, to):
    return (value + to - 1) // to * to


def write(path, imports=(), exports=None, dll=False, image_base=None, zeros=None):
    """Writes a PE32+ image to path.

    imports: [(library bytes, [function name bytes, or an int ordinal])]
    exports: (base, [slot names: bytes, or None for a slot without a name]), every slot pointing
             at the entry point's code; the image's own name is taken from path.
    zeros: None, or where the import descriptors' terminating entry is left to the zeros the
           loader maps past the section's raw data, which ends right before it: "sector" (the
           file ends there, inside a 512-byte sector) or "virtual" (the raw data ends on a
           sector boundary; only the section's virtual size holds the entry).
    """
    code = b"\xb8\x01\x00\x00\x00\xc3" if dll else b"\x31\xc0\xc3"
    body = bytearray(code)
    body += b"\0" * (-len(body) % 16)

    def place(data, align=2):
        body.extend(b"\0" * (-len(body) % align))
        at = len(body)
        body.extend(data)
        return SECTION_RVA + at

    export_rva = export_size = 0
    if exports is not None:
        base, slots = exports
        named = sorted((name, index) for index, name in enumerate(slots) if name is not None)
        name_rvas = [place(name + b"\0") for name, _ in named]
        own = place(path.rsplit("/", 1)[-1].encode() + b"\0")
        functions = place(struct.pack(f"<{len(slots)}I", *[SECTION_RVA] * len(slots)), 4)
        names = place(struct.pack(f"<{len(named)}I", *name_rvas), 4)
        ordinals = place(struct.pack(f"<{len(named)}H", *[index for _, index in named]), 2)
        start = len(body)
        export_rva = place(struct.pack("<IIHHIIIIIII", 0, 0, 0, 0, own, base, len(slots),
                                       len(named), functions, names, ordinals), 4)
        export_size = len(body) - start

    import_rva = import_size = 0
    if imports:
        thunks = []
        for library, functions in imports:
            entries = []
            for function in functions:
                if isinstance(function, int):
                    entries.append((1 << 63) | function)
                else:
                    entries.append(place(struct.pack("<H", 0) + function + b"\0"))
            entries.append(0)
            lookup = place(struct.pack(f"<{len(entries)}Q", *entries), 8)
            address = place(struct.pack(f"<{len(entries)}Q", *entries), 8)
            name = place(library + b"\0")
            thunks.append((lookup, name, address))
        descriptors = b"".join(struct.pack("<IIIII", lookup, 0, 0, name, address)
                               for lookup, name, address in thunks) + b"\0" * 20
        if zeros == "virtual":
            body.extend(b"\0" * (-len(body) % 4))
            body.extend(b"\0" * (-(len(body) + len(descriptors) - 20) % FILE_ALIGNMENT))
        import_rva = place(descriptors, 4)
        import_size = len(descriptors)

    raw_size = _align(len(body), FILE_ALIGNMENT) if zeros is None else len(body) - 20
    virtual_size = len(body)
    image_size = SECTION_RVA + _align(virtual_size, 0x1000)
    directories = [(0, 0)] * 16
    directories[0] = (export_rva, export_size)
    directories[1] = (import_rva, import_size)
    if image_base is None:
        image_base = 0x180000000 if dll else 0x140000000
    optional = struct.pack("<HBBIIIII", 0x20B, 14, 0, raw_size, 0, 0, SECTION_RVA, SECTION_RVA)
    optional += struct.pack("<QIIHHHHHHIIIIHHQQQQII", image_base, 0x1000, FILE_ALIGNMENT, 6, 0,
                            0, 0, 6, 0, 0, image_size, FILE_ALIGNMENT, 0, 3, 0, 0x100000,
                            0x1000, 0x100000, 0x1000, 0, 16)
    optional += b"".join(struct.pack("<II", rva, size) for rva, size in directories)
    characteristics = 0x0022 | (0x2000 if dll else 0) | 0x0001  # executable, large addresses,
    # no relocations (each image has a base of its own)
    header = struct.pack("<4sHHIIIHH", b"PE\0\0", 0x8664, 1, 0, 0, 0, len(optional),
                         characteristics) + optional
    section = struct.pack("<8sIIIIIIHHI", b".text", virtual_size, SECTION_RVA, raw_size,
                          FILE_ALIGNMENT, 0, 0, 0, 0, 0xE0000060)
    dos = bytearray(0x40)
    dos[0:2] = b"MZ"
    struct.pack_into("<I", dos, 0x3C, 0x40)
    headers = bytes(dos) + header + section
    assert len(headers) <= FILE_ALIGNMENT
    with open(path, "wb") as handle:
        handle.write(headers + b"\0" * (FILE_ALIGNMENT - len(headers)))
        handle.write(bytes(body[:raw_size]) + b"\0" * (raw_size - len(body)))
