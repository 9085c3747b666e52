#!/usr/bin/env python3
"""Checks a page signed by kova in the public-key mode, without kova.

Written from the README's section "Checking a page without kova" alone:
the carrier order, the header, where the signature lies, the signed message
and the Ed25519 check, with PyNaCl (Debian's python3-nacl) for Ed25519 and
the standard library's BLAKE2b.

    verify_keypair.py NAME.pub PAGE [PAGENUMBER PAGES DOCUMENT]

PAGE is a 1-bit BMP or a raw PBM; DOCUMENT is the 16-byte document
identifier in 32 hex digits (a page on its own: 1 1 and 32 zeros). Prints
"verified, signed by FINGERPRINT" and exits with 0, or prints "FAILED: why"
and exits with 1.
"""
import hashlib
import math
import struct
import sys

import nacl.exceptions
import nacl.signing


class Refused(Exception):
    pass


# The public key file.

def fingerprint(pk):
    d = hashlib.blake2b(b"KOVA Ed25519 fingerprint v1", digest_size=16, key=pk).hexdigest()
    return " ".join(d[i:i + 4] for i in range(0, len(d), 4))


def read_public_key(path):
    with open(path, "rb") as f:
        lines = f.read().decode("ascii").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    lines = [l[:-1] if l.endswith("\r") else l for l in lines]
    if len(lines) != 3 or lines[0] != "KOVA Ed25519 public key v1":
        raise Refused("not a public key file")
    if not lines[1].startswith("public ") or not lines[2].startswith("fingerprint "):
        raise Refused("damaged public key file")
    pk = bytes.fromhex(lines[1][len("public "):])
    if len(pk) != 32 or fingerprint(pk) != lines[2][len("fingerprint "):]:
        raise Refused("damaged public key file")
    return pk


# Pages: rows of pixels, 1 white and 0 black.

def read_bmp(b):
    (offset,) = struct.unpack_from("<I", b, 10)
    width, height, planes, bits, compression = struct.unpack_from("<iiHHI", b, 18)
    if bits != 1 or compression != 0 or width <= 0 or height == 0:
        raise Refused("not an uncompressed 1-bit BMP")
    header = struct.unpack_from("<I", b, 14)[0]
    palette = b[14 + header:14 + header + 8]
    white = []
    for i in range(2):
        blue, green, red = palette[4 * i], palette[4 * i + 1], palette[4 * i + 2]
        if (red, green, blue) == (255, 255, 255):
            white.append(1)
        elif (red, green, blue) == (0, 0, 0):
            white.append(0)
        else:
            raise Refused("a palette other than black and white")
    stride = (width + 31) // 32 * 4
    rows = []
    for r in range(abs(height)):
        stored = abs(height) - 1 - r if height > 0 else r  # bottom-up unless negative
        line = b[offset + stored * stride: offset + stored * stride + stride]
        rows.append([white[(line[c >> 3] >> (7 - (c & 7))) & 1] for c in range(width)])
    return rows


def read_pbm(b):
    fields, i = [], 2
    while len(fields) < 2:
        while b[i:i + 1].isspace():
            i += 1
        if b[i:i + 1] == b"#":
            while b[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        j = i
        while b[j:j + 1].isdigit():
            j += 1
        fields.append(int(b[i:j]))
        i = j
    i += 1  # the one blank after the height
    width, height = fields
    stride = (width + 7) // 8
    return [[1 - ((b[i + r * stride + (c >> 3)] >> (7 - (c & 7))) & 1) for c in range(width)]
            for r in range(height)]


def read_page(path):
    with open(path, "rb") as f:
        b = f.read()
    if b[:2] == b"BM":
        return read_bmp(b)
    if b[:2] == b"P4":
        return read_pbm(b)
    raise Refused("neither a BMP nor a raw PBM")


# The carrier order.

TEMPLATES = [  # score, rows top to bottom: 0 black, 1 white, x either
    (10, "00x0x1x11"), (20, "1111x0101"), (30, "1111x1101"), (40, "0010x111x"),
    (50, "1110x0101"), (60, "1100x1xxx"), (70, "1101x10xx"), (80, "1111x001x"),
    (90, "1111x1100"), (100, "000xxx111"), (110, "x1x0x0x1x"), (120, "1111x1010"),
    (130, "1010x0101"), (140, "1111x1110"), (150, "0000x0000"),
]


def variants(t):
    def turn(t):  # a quarter turn: (i, j) goes to (2 - j, i)
        out = [None] * 9
        for i in range(3):
            for j in range(3):
                out[3 * (2 - j) + i] = t[3 * i + j]
        return "".join(out)

    def upside_down(t):
        return t[6:9] + t[3:6] + t[0:3]

    def swapped(t):
        return t.translate(str.maketrans("01", "10"))

    out = []
    for base in (t, upside_down(t)):
        v = base
        for _ in range(4):
            out += [v, swapped(v)]
            v = turn(v)
    return out


def vis_table():
    table = []
    for code in range(512):
        cells = format(code, "09b")  # top-left first, white 1
        best = None
        for score, t in TEMPLATES:
            if any(all(x == "x" or i == 4 or x == cells[i] for i, x in enumerate(v)) for v in variants(t)):
                best = score if best is None else min(best, score)
        table.append(best)
    return table


def blocks(rows):
    """Each block's code and black neighbours z, by index; and the counts."""
    nl, nc = len(rows), len(rows[0]) if rows else 0
    bpr, nb = nc // 3, (nl // 3) * (nc // 3)
    out = []
    for k in range(nb):
        r, c = 3 * (k // bpr) + 1, 3 * (k % bpr) + 1
        code = 0
        for l in (r - 1, r, r + 1):
            row = rows[l]
            code = code * 8 + row[c - 1] * 4 + row[c] * 2 + row[c + 1]
        out.append((code, 8 - bin(code & ~16).count("1")))
    return out, bpr, nb


def carrier_order(rows, pk, info):
    _, bpr, nb = info
    vis = vis_table()
    s = int.from_bytes(hashlib.blake2b(b"KOVA Ed25519 carrier order v1", digest_size=4, key=pk).digest(),
                       "little", signed=True)
    x = s ^ 123459876
    x = (16807 * x) % 2147483647
    entries = []
    for k, (code, black) in enumerate(info[0]):
        x = (16807 * x) % 2147483647
        entries.append((vis[code], black, x % nb, k))
    entries.sort()
    return [(3 * (k // bpr) + 1, 3 * (k % bpr) + 1) for _, _, _, k in entries]


def centre(k, bpr):
    return 3 * (k // bpr) + 1, 3 * (k % bpr) + 1


# The check of a page without region tags.

def check_plain(pk, rows, page, pages, document, info):
    carriers = carrier_order(rows, pk, info)
    if len(carriers) < 16:
        raise Refused("too few blocks")
    k = 0
    for p in range(16):
        r, c = carriers[p]
        k = 2 * k + (1 - rows[r][c])  # black is 1
    B = 16 + 32 * k
    if B + 512 > len(carriers):
        raise Refused("the header points past the carriers")
    sig = bytearray(64)
    for i in range(512):
        r, c = carriers[B + i]
        if rows[r][c]:  # white is 1
            sig[i // 8] |= 0x80 >> (i % 8)
        rows[r][c] = 0  # blanked: black
    nl, nc = len(rows), len(rows[0])
    h = hashlib.blake2b(digest_size=64)
    for row in rows:
        line = bytearray((nc + 7) // 8)
        for c, v in enumerate(row):
            if v:
                line[c >> 3] |= 0x80 >> (c & 7)
        h.update(bytes(line))
    message = (b"KOVA Ed25519 signed page" + bytes([1]) + struct.pack("<IIII", nl, nc, page, pages) + document +
               h.digest())
    return verifies(pk, message, sig)


def verifies(pk, message, sig):
    try:
        nacl.signing.VerifyKey(pk).verify(message, bytes(sig))
        return True
    except nacl.exceptions.BadSignatureError:
        return False


# Region tags.

M64 = (1 << 64) - 1


def region_rank(key, r):
    z = (key + r * 0x9E3779B97F4A7C15) & M64
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & M64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & M64
    return z ^ (z >> 31)


def grid(level, nl, nc):
    size = 128 << level
    nx, ny = max(1, nc // size), max(1, nl // size)
    areas = []
    for i in range(ny):
        for j in range(nx):
            areas.append((i * size, nl - 1 if i == ny - 1 else (i + 1) * size - 1,
                          j * size, nc - 1 if j == nx - 1 else (j + 1) * size - 1))
    return areas


def levels(nl, nc):
    g = 0
    while (128 << g) <= max(nl, nc) // 2:
        g += 1
    return g + 1


def regional_carriers(areas, info, nl, nc, key, T):
    """Each region's carriers (blocks), or None when a region has too few."""
    infos, bpr, nb = info
    bpc = nb // max(1, bpr)
    n = len(areas)
    out = []
    for r, (row0, row1, col0, col1) in enumerate(areas):
        share = 16 + T // n + (1 if r < T % n else 0)
        bi0, bi1 = (row0 + 1) // 3, min(bpc, (row1 + 2) // 3)
        bj0, bj1 = (col0 + 1) // 3, min(bpr, (col1 + 2) // 3)
        width, height = max(0, bj1 - bj0), max(0, bi1 - bi0)
        m = width * height
        if m < share:
            return None
        kr = region_rank(key, r)
        step = kr % (m - 1 if m > 1 else 1) + 1
        while math.gcd(step, m) != 1:
            step = step % m + 1
        at = (kr >> 32) % m
        found = [[] for _ in range(5)]
        for _ in range(min(m, 16 * share)):
            k = (bi0 + at // width) * bpr + bj0 + at % width
            z = infos[k][1]
            u = min(z, 8 - z)
            if len(found[u]) < share:
                found[u].append(k)
            if len(found[0]) == share:
                break
            at = (at + step) % m
        chosen = [k for f in found for k in f][:share]
        out.append(chosen)
    return out


def region_tag(level, r, digest, bits):
    h = hashlib.blake2b(digest_size=16)
    h.update(b"KOVA region tag v2" + struct.pack("<II", level, r) + digest + struct.pack("<I", len(bits)))
    packed = bytearray((len(bits) + 7) // 8)
    for i, b in enumerate(bits):
        if b:
            packed[i // 8] |= 0x80 >> (i % 8)
    h.update(bytes(packed))
    d = h.digest()
    return d[0] << 8 | d[1]


def check_tagged(pk, rows, page, pages, document, info, level):
    """True when the page verifies on this grid, False when it does not,
    None when the grid cannot be the page's."""
    nl, nc = len(rows), len(rows[0])
    T = 512
    areas = grid(level, nl, nc)
    n = len(areas)
    key = int.from_bytes(hashlib.blake2b(b"KOVA Ed25519 region order v1", digest_size=8, key=pk).digest(), "little")
    carriers = regional_carriers(areas, info, nl, nc, key, T)
    if carriers is None:
        return None
    bpr = info[1]
    rows = [list(row) for row in rows]
    value = lambda k: rows[centre(k, bpr)[0]][centre(k, bpr)[1]]  # white 1
    stored = []
    for r in range(n):
        t = 0
        for b in range(16):
            t = 2 * t + value(carriers[r][b])
        stored.append(t)
    sig_bits = [value(carriers[j % n][16 + j // n]) for j in range(T)]
    sig = bytearray(64)
    for i, b in enumerate(sig_bits):
        if b:
            sig[i // 8] |= 0x80 >> (i % 8)
    for chosen in carriers:
        for k in chosen:
            r, c = centre(k, bpr)
            rows[r][c] = 0
    digests = []
    for (row0, row1, col0, col1) in areas:
        h = hashlib.blake2b(digest_size=32)
        width = col1 - col0 + 1
        for l in range(row0, row1 + 1):
            line = bytearray((width + 7) // 8)
            for c in range(width):
                if rows[l][col0 + c]:
                    line[c >> 3] |= 0x80 >> (c & 7)
            h.update(bytes(line))
        digests.append(h.digest())
    message = (b"KOVA Ed25519 signed page" + bytes([2]) + struct.pack("<IIIIII", nl, nc, page, pages, level, n) +
               document + hashlib.blake2b(b"".join(digests), digest_size=64).digest())
    tags_agree = all(region_tag(level, r, digests[r], sig_bits[r::n]) == stored[r] for r in range(n))
    return verifies(pk, message, sig) and tags_agree


def check(pk, rows, page, pages, document):
    info = blocks(rows)
    nl, nc = len(rows), len(rows[0]) if rows else 0
    for level in range(levels(nl, nc)):
        if check_tagged(pk, rows, page, pages, document, info, level):
            return
    if not check_plain(pk, [list(row) for row in rows], page, pages, document, info):
        raise Refused("the signature does not match")


def main(argv):
    if len(argv) not in (3, 6):
        print(__doc__.strip().splitlines()[4].strip())
        return 2
    try:
        pk = read_public_key(argv[1])
        rows = read_page(argv[2])
        page, pages, document = 1, 1, bytes(16)
        if len(argv) == 6:
            page, pages, document = int(argv[3]), int(argv[4]), bytes.fromhex(argv[5])
            if len(document) != 16:
                raise Refused("a document identifier has 16 bytes")
        check(pk, rows, page, pages, document)
    except Refused as e:
        print("FAILED: %s" % e)
        return 1
    print("verified, signed by %s" % fingerprint(pk))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
