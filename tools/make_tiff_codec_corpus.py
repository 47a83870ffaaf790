#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets tiff and tiff_codec.

tiff: whole files in both byte orders: stripped and tiled images, planar
layouts, a reduced IFD0 with the full image as a SubIFD, a thumbnail after the
main image, YCbCr without sampling, and hostile directories (sizes beyond the
limits, no samples, zero tiles, bad sampling, unknown compression).

tiff_codec: six bytes choosing the
codec (0 none, 1 PackBits, 2 Deflate, 3 LZW, 4 JPEG, 5 JPEG whose tables
stream precedes the strip, 6 old-style JPEG with tables at fixed offsets, 7 the
own JPEG encoder on the bytes as pixels), the flags (1 big-endian, 2 fill order
2, 4 planar, 8 JPEG sampling 2 x 2), width - 1, rows - 1, samples - 1 and the
bit depth index (1, 8, 16, 32 bits; for JPEG odd means 12 bits), then one
strip. JPEG strips are written by the JPEG library's cjpeg from images made
here (skipped when cjpeg is missing), or built by hand (DC-only blocks).
Other strips are valid ones made here (literal PackBits runs, zlib streams, LZW of byte codes with a clear code before the
table widens, in both code orders) and the hand-built and corrupt vectors of
the codec tests. A first byte of 0x10 to 0x19 chooses a decode-only codec (see
fuzz_tiff_codec.cpp): fax strips of every scheme made by a small encoder here
from the code words of tools/make_fax_tables.py, YCbCr MCUs plain and in LZW,
ThunderScan codes and LogL and LogLuv byte planes. Run from the repository root:
python3 tools/make_tiff_codec_corpus.py"""
import os
import random
import shutil
import struct
import subprocess
import tempfile
import zlib

import make_fax_tables as fax

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus')
OUT = os.path.join(CORPUS, 'tiff_codec')


def head(codec, flags, width, rows, samples, bits_index):
    return bytes([codec, flags, width - 1, rows - 1, samples - 1, bits_index])


def row_bytes(width, samples, bits, planar=False):
    return (width * bits * (1 if planar else samples) + 7) // 8


def packbits_literal(data):
    out = bytearray()
    for i in range(0, len(data), 128):
        chunk = data[i:i + 128]
        out += bytes([len(chunk) - 1]) + chunk
    return bytes(out)


def codes_to_bytes(codes, lsb_first):
    out = bytearray()
    acc = 0
    bits = 0
    for code, width in codes:
        if lsb_first:
            acc |= code << bits
            bits += width
            while bits >= 8:
                out.append(acc & 0xFF)
                acc >>= 8
                bits -= 8
        else:
            acc = (acc << width) | code
            bits += width
            while bits >= 8:
                out.append((acc >> (bits - 8)) & 0xFF)
                bits -= 8
    if bits:
        out.append((acc << (8 - bits)) & 0xFF if not lsb_first else acc & 0xFF)
    return bytes(out)


def lzw_bytes(data, lsb_first=False):
    # Byte codes only, with a clear code every 200 codes so the width stays 9.
    codes = []
    for i, b in enumerate(data):
        if i % 200 == 0:
            codes.append((256, 9))
        codes.append((b, 9))
    codes.append((257, 9))
    return codes_to_bytes(codes, lsb_first)


SHORT, LONG, RATIONAL, UNDEFINED = 3, 4, 5, 7


def tiff_file(big, chain):
    """chain: list of (tags, subifds); tags: {tag: (type, values or bytes)}."""
    e = '>' if big else '<'
    out = bytearray(b'MM' if big else b'II')
    out += struct.pack(e + 'HI', 42, 8)

    def size_of(typ, vals):
        return {SHORT: 2, LONG: 4, RATIONAL: 4}.get(typ, 1) * len(vals)

    def pack(typ, vals):
        if typ == SHORT:
            return b''.join(struct.pack(e + 'H', v) for v in vals)
        if typ in (LONG, RATIONAL):
            return b''.join(struct.pack(e + 'I', v) for v in vals)
        return bytes(vals)

    def write(tags, subs):
        if len(out) % 2:
            out.append(0)
        tags = dict(tags)
        if subs:
            tags[330] = (LONG, [0] * len(subs))
        start = len(out)
        data = start + 2 + 12 * len(tags) + 4
        out.extend(struct.pack(e + 'H', len(tags)))
        later = []
        sub_field = 0
        for tag in sorted(tags):
            typ, vals = tags[tag]
            count = len(vals) // 2 if typ == RATIONAL else len(vals)
            out.extend(struct.pack(e + 'HHI', tag, typ, count))
            raw = pack(typ, vals)
            if len(raw) <= 4:
                if tag == 330:
                    sub_field = len(out)
                out.extend(raw + b'\0' * (4 - len(raw)))
            else:
                if tag == 330:
                    sub_field = data
                out.extend(struct.pack(e + 'I', data))
                later.append((data, raw))
                data += len(raw) + len(raw) % 2
        nxt = len(out)
        out.extend(b'\0\0\0\0')
        for at, raw in later:
            out.extend(b'\0' * (at - len(out)))
            out.extend(raw)
        for i, sub in enumerate(subs):
            if len(out) % 2:
                out.append(0)
            out[sub_field + 4 * i:sub_field + 4 * i + 4] = struct.pack(e + 'I', len(out))
            write(sub[0], sub[1])
        return nxt

    link = 4
    for tags, subs in chain:
        if len(out) % 2:
            out.append(0)
        out[link:link + 4] = struct.pack(e + 'I', len(out))
        link = write(tags, subs)
    return bytes(out)


def image(w, h, spp=1, bps=8, rps=None, planar=1, photometric=None, tile=None, extra=None):
    tags = {256: (LONG, [w]), 257: (LONG, [h]), 258: (SHORT, [bps] * spp), 277: (SHORT, [spp]),
            284: (SHORT, [planar]), 282: (RATIONAL, [72, 1]), 283: (RATIONAL, [72, 1]), 296: (SHORT, [2])}
    planes = spp if planar == 2 else 1
    if photometric is not None:
        tags[262] = (SHORT, [photometric])
    if tile:
        tw, tl = tile
        n = ((w + tw - 1) // tw) * ((h + tl - 1) // tl) * planes
        tags[322] = (LONG, [tw])
        tags[323] = (LONG, [tl])
        tags[324] = (LONG, [8] * n)
        tags[325] = (LONG, [1] * n)
    else:
        rps = rps or h
        n = (h + rps - 1) // rps * planes
        tags[278] = (LONG, [rps])
        tags[273] = (LONG, [8] * n)
        tags[279] = (LONG, [1] * n)
    return tags


def with_tags(tags, **changes):
    t = dict(tags)
    for k, v in changes.items():
        tag = int(k[1:])
        if v is None:
            t.pop(tag, None)
        else:
            t[tag] = v
    return t


def tiff_seeds():
    files = {}
    gray = image(16, 8, photometric=1)
    rgb = image(10, 7, 3, 8, rps=2, photometric=2)
    files['gray_strips'] = [(gray, [])]
    files['rgb_planar'] = [(image(10, 7, 3, 16, rps=3, planar=2, photometric=2), [])]
    files['cmyk_tiles'] = [(image(40, 20, 4, 8, tile=(16, 16)), [])]
    files['rgba_tiles_planar'] = [(image(40, 20, 4, 8, planar=2, tile=(16, 16), photometric=2) | {338: (SHORT, [2])}, [])]
    files['reduced_with_subifd'] = [(with_tags(gray, t254=(LONG, [1])), [(with_tags(rgb, t254=(LONG, [0])), [])])]
    files['main_and_thumbnail'] = [(with_tags(rgb, t254=(LONG, [0]), t347=(UNDEFINED, [0xFF, 0xD8, 0xFF, 0xD9, 0, 0])),
                                    []), (with_tags(gray, t254=(LONG, [1])), [])]
    files['ycbcr_default_sampling'] = [(image(16, 16, 3, 8, photometric=6) | {259: (SHORT, [7])}, [])]
    files['palette'] = [(image(4, 4, 1, 8) | {320: (SHORT, list(range(768)))}, [])]
    files['too_wide'] = [(image(262145, 1, photometric=1), [])]
    files['too_many_pixels'] = [(image(65536, 32769, photometric=1), [])]
    files['no_samples'] = [(image(4, 4, photometric=1) | {277: (SHORT, [0])}, [])]
    files['zero_tile'] = [(image(40, 20, tile=(16, 16), photometric=1) | {322: (LONG, [0])}, [])]
    files['huge_tile'] = [(image(40, 20, tile=(16, 16), photometric=1) | {322: (LONG, [1 << 20]), 323: (LONG, [1 << 20])}, [])]
    files['bad_sampling'] = [(image(16, 16, 3, 8, photometric=6) | {530: (SHORT, [1, 2])}, [])]
    files['kodak_dcs'] = [(image(4, 4, photometric=1) | {259: (SHORT, [32947])}, [])]
    files['complex_samples'] = [(image(4, 4, photometric=1) | {339: (SHORT, [5])}, [])]
    files['rows_per_strip_zero'] = [(image(4, 4, photometric=1) | {278: (LONG, [0])}, [])]
    return files


def fax_run(bits, run, black):
    term = fax.BLACK_TERMINATING if black else fax.WHITE_TERMINATING
    makeup = fax.BLACK_MAKEUP if black else fax.WHITE_MAKEUP
    while run > 2560:
        bits.append(fax.EXTENDED_MAKEUP[-1])
        run -= 2560
    if run >= 1792:
        bits.append(fax.EXTENDED_MAKEUP[(run - 1792) // 64])
        run %= 64
    elif run >= 64:
        bits.append(makeup[run // 64 - 1])
        run %= 64
    bits.append(term[run])


def fax_row_1d(bits, row):
    x, black = 0, False
    while x < len(row):
        end = x
        while end < len(row) and row[end] == int(black):
            end += 1
        fax_run(bits, end - x, black)
        x, black = end, not black


def next_change(row, start, colour=None):
    for i in range(max(start + 1, 0), len(row)):
        before = row[i - 1] if i else 0
        if row[i] != before and (colour is None or row[i] == colour):
            return i
    return len(row)


def fax_row_2d(bits, row, ref):
    a0, colour = -1, 0
    vertical = ['0000010', '000010', '010', '1', '011', '000011', '0000011']
    while a0 < len(row):
        a1 = next_change(row, a0)
        b1 = next_change(ref, a0, 1 - colour)
        b2 = next_change(ref, b1)
        if b2 < a1:
            bits.append('0001')
            a0 = b2
        elif abs(a1 - b1) <= 3:
            bits.append(vertical[a1 - b1 + 3])
            a0, colour = a1, 1 - colour
        else:
            a2 = next_change(row, a1)
            bits.append('001')
            fax_run(bits, a1 - max(a0, 0), colour == 1)
            fax_run(bits, a2 - a1, colour == 0)
            a0 = a2


def fax_strip(scheme, rows):
    """scheme: 0 MH, 1 RLEW, 2 T.4 1D, 3 T.4 2D, 4 T.6; rows of 0/1 pixels."""
    bits = []
    ref = [0] * len(rows[0])
    for r, row in enumerate(rows):
        if scheme in (0, 1):
            fax_row_1d(bits, row)
            align = 8 if scheme == 0 else 16
            bits.append('0' * (-len(''.join(bits)) % align))
        elif scheme in (2, 3):
            bits.append(fax.EOL)
            if scheme == 2:
                fax_row_1d(bits, row)
            elif r % 2 == 0:
                bits.append('1')
                fax_row_1d(bits, row)
            else:
                bits.append('0')
                fax_row_2d(bits, row, ref)
        else:
            fax_row_2d(bits, row, ref)
        ref = row
    if scheme == 4:
        bits.append(fax.EOL * 2)
    s = ''.join(bits)
    s += '0' * (-len(s) % 8)
    return bytes(int(s[i:i + 8], 2) for i in range(0, len(s), 8))


def decode_only_seeds(rnd):
    seeds = {}
    width_code = 12  # 97 pixels
    rows = []
    for r in range(6):
        if r % 3 == 0:
            rows.append([0] * 97)
        elif r % 3 == 1:
            rows.append([1 if rnd.random() < 0.2 else 0 for _ in range(97)])
        else:
            rows.append([(i // 7) & 1 for i in range(97)])
    for scheme, name in enumerate(['mh', 'rlew', 't4_1d', 't4_2d', 't6']):
        seeds['fax_' + name] = head(0x10 + scheme, 0, width_code + 1, 6, 1, 0) + fax_strip(scheme, rows)
        rev = bytes(int('{:08b}'.format(b)[::-1], 2) for b in fax_strip(scheme, rows))
        seeds['fax_' + name + '_fill2'] = head(0x10 + scheme, 2, width_code + 1, 6, 1, 0) + rev
    seeds['fax_mh_white_1729'] = head(0x10, 0, 217, 1, 1, 0) + fax_strip(0, [[0] * 1729])
    seeds['fax_t6_long_runs'] = head(0x14, 0, 256, 2, 1, 0) + fax_strip(4, [[0] * 700 + [1] * 1341, [1] * 2041])
    seeds['fax_t6_vl3_start'] = head(0x14, 0, 4, 4, 1, 0) + bytes([0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0x02])
    for h, v in ((1, 1), (2, 2), (4, 2), (2, 1)):
        w, n = 10, 5
        mcus = bytes(rnd.randrange(256) for _ in range(((w + h - 1) // h) * ((n + v - 1) // v) * (h * v + 2)))
        sampling = {1: 0, 2: 1, 4: 2}[h] | ({1: 0, 2: 1, 4: 2}[v] << 2)
        seeds['ycbcr_%dx%d' % (h, v)] = bytes([0x15, 0, w - 1, n - 1, sampling, 0]) + mcus
        seeds['ycbcr_lzw_%dx%d' % (h, v)] = bytes([0x16, 0, w - 1, n - 1, sampling, 0]) + lzw_bytes(mcus)
    seeds['thunderscan'] = head(0x17, 0, 3, 2, 1, 0) + bytes([0xC5, 0x01, 0x50, 0x03, 0x47, 0x9C, 0x3F])
    seeds['logl_planes'] = head(0x18, 0, 4, 2, 1, 0) + bytes([0x80, 0x3F, 0x02, 0x3F, 0x00, 0x04, 0, 0, 0, 0]) * 2
    luv = [(16128 << 16) | (86 << 8) | 194, 16128 << 16, 0]
    planes = b''.join(bytes([3]) + bytes((v >> (8 * p)) & 0xFF for v in luv) for p in (3, 2, 1, 0))
    seeds['logluv32_planes'] = head(0x19, 0, 3, 2, 3, 0) + planes * 2
def cjpeg(w, h, comps, args):
    """A JPEG stream of a generated image through cjpeg, or None."""
    if not shutil.which('cjpeg'):
        return None
    pixels = bytes(((x * 7 + y * 5 + c * 40) % 200 + 20) for y in range(h) for x in range(w) for c in range(comps))
    header = b'P%d\n%d %d\n255\n' % (5 if comps == 1 else 6, w, h)
    with tempfile.NamedTemporaryFile(suffix='.pnm') as f:
        f.write(header + pixels)
        f.flush()
        return subprocess.run(['cjpeg'] + args + [f.name], check=True, stdout=subprocess.PIPE).stdout


def jpeg_segments(stream):
    """(marker, payload) of the segments up to SOS, and the entropy-coded rest."""
    out = []
    i = 2
    while True:
        marker = stream[i + 1]
        length = (stream[i + 2] << 8) | stream[i + 3]
        out.append((marker, stream[i + 4:i + 2 + length]))
        i += 2 + length
        if marker == 0xDA:
            return out, stream[i:]


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack('>H', len(payload) + 2) + payload


def jpeg_12bit():
    """The tests' hand-built 12-bit strip: 16 x 8, three components kept (Adobe
    transform 0), DC-only blocks giving the samples 0xABC, 0x123, 0x800."""
    out = b'\xFF\xD8' + segment(0xEE, b'Adobe' + struct.pack('>HHHB', 100, 0, 0, 0))
    out += segment(0xDB, b'\x00' + b'\x01' * 64)
    counts = bytearray(16)
    counts[1] = 3
    out += segment(0xC4, b'\x00' + bytes(counts) + bytes([0, 13, 14]))
    counts = bytearray(16)
    counts[0] = 1
    out += segment(0xC4, b'\x10' + bytes(counts) + b'\x00')
    out += segment(0xC0, bytes([12]) + struct.pack('>HH', 8, 16) + bytes([3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]))
    out += segment(0xDA, bytes([3, 1, 0, 2, 0, 3, 0, 0, 63, 0]))
    fields = [(1, 2), (5600, 13), (0, 1), (2, 2), (-14056 + (1 << 14) - 1, 14), (0, 1), (0, 2), (0, 1)]
    fields += [(0, 2), (0, 1)] * 3
    acc, bits = 0, 0
    for v, n in fields:
        acc = (acc << n) | (v & ((1 << n) - 1))
        bits += n
    while bits % 8:
        acc = (acc << 1) | 1
        bits += 1
    data = bytearray()
    for i in range(bits - 8, -1, -8):
        b = (acc >> i) & 0xFF
        data.append(b)
        if b == 0xFF:
            data.append(0)
    return out + bytes(data) + b'\xFF\xD9'


def jpeg_seeds():
    seeds = {'jpeg_12bit_16x8x3': head(4, 0, 16, 8, 3, 1) + jpeg_12bit()}
    rnd = random.Random(110)
    seeds['jpeg_encoder_20x10x3'] = head(7, 8, 20, 10, 3, 0) + bytes(rnd.randrange(256) for _ in range(600))
    seeds['jpeg_encoder_9x7x4'] = head(7, 0, 9, 7, 4, 0) + bytes(rnd.randrange(256) for _ in range(252))
    gray = cjpeg(24, 16, 1, ['-grayscale', '-quality', '90'])
    ycc = cjpeg(33, 16, 3, ['-sample', '2x2', '-restart', '1B', '-quality', '80'])
    if gray is None or ycc is None:
        return seeds
    seeds['jpeg_gray_24x16'] = head(4, 0, 24, 16, 1, 0) + gray
    seeds['jpeg_ycc22_restart_33x16'] = head(4, 8, 33, 16, 3, 0) + ycc
    # The same stream split into a tables stream and an abbreviated strip.
    segs, entropy = jpeg_segments(ycc)
    tables = b'\xFF\xD8' + b''.join(segment(m, p) for m, p in segs if m in (0xDB, 0xC4)) + b'\xFF\xD9'
    strip = b'\xFF\xD8' + b''.join(segment(m, p) for m, p in segs if m not in (0xDB, 0xC4, 0xE0)) + entropy
    seeds['jpeg_tables_33x16'] = head(5, 8, 33, 16, 3, 0) + tables + strip
    # Old style: table i at its fixed offsets, entropy-coded data from 1152 on.
    q, dc, ac = {}, {}, {}
    for m, p in segs:
        if m == 0xDB:
            for at in range(0, len(p), 65):
                q[p[at] & 15] = p[at + 1:at + 65]
        elif m == 0xC4:
            at = 0
            while at < len(p):
                n = sum(p[at + 1:at + 17])
                (ac if p[at] & 0x10 else dc)[p[at] & 15] = p[at + 1:at + 17 + n]
                at += 17 + n
    old = bytearray(1152)
    for i in range(3):
        t = min(i, 1)
        old[64 * i:64 * i + 64] = q[t]
        old[256 + 32 * i:256 + 32 * i + len(dc[t])] = dc[t]
        old[384 + 192 * i:384 + 192 * i + len(ac[t])] = ac[t]
    seeds['jpeg_old_style_33x16'] = head(6, 8, 33, 16, 3, 0) + bytes(old) + entropy
    return seeds


def main():
    os.makedirs(os.path.join(CORPUS, 'tiff'), exist_ok=True)
    for name, chain in tiff_seeds().items():
        for big in (False, True):
            with open(os.path.join(CORPUS, 'tiff', name + ('_mm' if big else '_ii')), 'wb') as f:
                f.write(tiff_file(big, chain))
    os.makedirs(OUT, exist_ok=True)
    rnd = random.Random(24)
    seeds = {}
    geometries = [(16, 4, 1, 1), (10, 3, 3, 1), (7, 5, 1, 2), (4, 2, 2, 3), (33, 2, 1, 0)]
    bits_of = [1, 8, 16, 32]
    for (w, h, s, bi) in geometries:
        n = row_bytes(w, s, bits_of[bi]) * h
        data = bytes(rnd.randrange(256) for _ in range(n))
        flat = bytes([0x42]) * n
        tag = '%dx%dx%d_%d' % (w, h, s, bits_of[bi])
        seeds['none_' + tag] = head(0, 0, w, h, s, bi) + data
        seeds['none_mm_fill_' + tag] = head(0, 3, w, h, s, bi) + data
        seeds['packbits_' + tag] = head(1, 0, w, h, s, bi) + packbits_literal(data)
        seeds['deflate_' + tag] = head(2, 0, w, h, s, bi) + zlib.compress(data)
        seeds['deflate_flat_' + tag] = head(2, 1, w, h, s, bi) + zlib.compress(flat)
        seeds['lzw_' + tag] = head(3, 0, w, h, s, bi) + lzw_bytes(data)
        seeds['lzw_old_' + tag] = head(3, 0, w, h, s, bi) + lzw_bytes(data, True)
    seeds['packbits_runs'] = head(1, 0, 16, 2, 1, 1) + bytes([0x80, 0xF1, 0x41, 0x0F]) + bytes(range(16))
    seeds['lzw_empty'] = head(3, 0, 4, 1, 1, 1) + bytes([0x80, 0x80])
    abab = [(256, 9), (65, 9), (66, 9), (258, 9), (260, 9), (257, 9)]
    seeds['lzw_kwkwk'] = head(3, 0, 7, 1, 1, 1) + codes_to_bytes(abab, False)
    seeds['lzw_kwkwk_old'] = head(3, 0, 7, 1, 1, 1) + codes_to_bytes(abab, True)
    seeds['lzw_no_clear'] = head(3, 0, 4, 1, 1, 1) + codes_to_bytes([(65, 9), (257, 9)], False)
    seeds['lzw_code_too_high'] = head(3, 0, 4, 1, 1, 1) + codes_to_bytes([(256, 9), (65, 9), (300, 9)], False)
    seeds['lzw_short'] = head(3, 0, 8, 2, 1, 1) + codes_to_bytes([(256, 9), (1, 9), (2, 9), (257, 9)], False)
    seeds['deflate_bad'] = head(2, 0, 4, 4, 1, 1) + bytes([0x78, 0x9C, 0xFF, 0xFF, 0xFF])
    seeds['deflate_cut'] = head(2, 0, 64, 16, 1, 1) + zlib.compress(bytes(rnd.randrange(256) for _ in range(1024)))[:300]
    seeds.update(decode_only_seeds(rnd))
    seeds.update(jpeg_seeds())
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
