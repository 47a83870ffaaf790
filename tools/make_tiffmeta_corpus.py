#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets tiff_directory and iptc_block:
small valid TIFF structures in both byte orders (IFD0 with EXIF, GPS,
interoperability, sub-directories, a thumbnail, IPTC and XMP) and hostile ones
(cycles, type 14, huge counts, offsets below 8, deep nesting, cut blocks).
Run from the repository root: python3 tools/make_tiffmeta_corpus.py"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus')


class Tiff:
    def __init__(self, big):
        self.e = '>' if big else '<'
        self.b = bytearray()

    def u16(self, v): self.b += struct.pack(self.e + 'H', v & 0xFFFF)
    def u32(self, v): self.b += struct.pack(self.e + 'I', v & 0xFFFFFFFF)
    def raw(self, data): self.b += data
    def pad(self, at): self.b += b'\0' * (at - len(self.b))

    def header(self, first):
        self.raw(b'MM' if self.e == '>' else b'II')
        self.u16(42)
        self.u32(first)

    def entry(self, tag, typ, count, field):
        self.u16(tag); self.u16(typ); self.u32(count)
        if isinstance(field, bytes):
            self.raw(field.ljust(4, b'\0')[:4])
        else:
            self.u32(field)

    def short(self, tag, v):
        self.u16(tag); self.u16(3); self.u32(1); self.u16(v); self.u16(0)

    def directory(self, entries, next_offset):
        self.u16(len(entries))
        for e in entries:
            if e[0] == 'short':
                self.short(e[1], e[2])
            else:
                self.entry(*e)
        self.u32(next_offset)


def iptc(record, number, data):
    return bytes([0x1C, record, number]) + struct.pack('>H', len(data)) + data


def full(big):
    t = Tiff(big)
    t.header(8)
    # IFD0 at 8: 9 entries -> 8 + 2 + 108 + 4 = 122
    block = iptc(2, 25, b'Paris') + iptc(2, 55, b'20190504') + iptc(2, 60, b'130201+0200')
    block = block.ljust((len(block) + 3) // 4 * 4, b'\0')
    t.directory([
        ('short', 256, 2), ('short', 257, 2), ('short', 274, 1),
        (271, 2, 6, 200), (306, 2, 20, 210), (330, 4, 1, 400),
        (33723, 4, len(block) // 4, 240), (34665, 4, 1, 300), (34853, 4, 1, 460),
    ], 500)
    t.pad(200); t.raw(b'Maker\0')
    t.pad(210); t.raw(b'2019:05:04 13:02:01\0')
    t.pad(240); t.raw(block)
    t.pad(300)
    t.directory([(33437, 5, 1, 360), (37510, 7, 16, 368), (40965, 4, 1, 384), ('short', 37383, 5)], 0)
    t.pad(360); t.u32(28); t.u32(10)
    t.pad(368); t.raw(b'ASCII\0\0\0comment!')
    t.pad(384); t.directory([(1, 2, 4, b'R98\0')], 0)
    t.pad(400); t.directory([('short', 256, 1), (50100, 13, 1, 440)], 0)
    t.pad(440); t.directory([('short', 257, 1)], 0)
    t.pad(460); t.directory([(0, 1, 4, b'\x02\x02\x00\x00'), (1, 2, 2, b'N\0')], 0)
    t.pad(500)
    t.directory([('short', 259, 6), (513, 4, 1, 560), (514, 4, 1, 8), (700, 7, 10, 580)], 0)
    t.pad(560); t.raw(b'\xff\xd8\xff\xd9\0\0\0\0')
    t.pad(580); t.raw(b'<x:xmpmeta')
    return bytes(t.b)


def hostile(big):
    out = {}
    t = Tiff(big); t.header(8); t.directory([('short', 274, 1)], 26)
    t.directory([('short', 274, 2)], 8); out['cycle'] = t.b
    t = Tiff(big); t.header(8); t.directory([('short', 274, 1), (275, 14, 1, 0), ('short', 296, 2)], 0)
    out['type14'] = t.b
    t = Tiff(big); t.header(8); t.directory([(270, 1, 0xFFFFFFFF, 8), (273, 4, 0x40000000, 8), (282, 5, 0xFFFFFFFF, 8)], 0)
    out['huge_counts'] = t.b
    t = Tiff(big); t.header(4); t.directory([('short', 274, 1)], 0); out['offset_below_8'] = t.b
    t = Tiff(big); t.header(8); t.directory([(34665, 4, 1, 2)], 0); out['exif_offset_2'] = t.b
    t = Tiff(big); t.header(8)
    for i in range(24):
        t.directory([(50100, 13, 1, 8 + 18 * (i + 1) if i < 23 else 0)], 0)
    out['deep_nesting'] = t.b
    t = Tiff(big); t.header(8); t.directory([(330, 4, 3, 40), ('short', 274, 1)], 0)
    t.pad(40); t.u32(8); t.u32(60); t.u32(0xFFFFFF00); t.pad(60); t.directory([(34665, 4, 1, 8)], 0)
    out['subifd_loop'] = t.b
    t = Tiff(big); t.header(8); t.directory([('short', 274, 1)] * 3, 0); out['cut'] = t.b[:30]
    t = Tiff(big); t.header(8); t.directory([(513, 4, 1, 30), (514, 4, 1, 0xFFFFFFF0)], 0)
    out['thumbnail_past_end'] = t.b
    return out


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(bytes(data))


def main():
    for big in (False, True):
        suffix = '_mm' if big else '_ii'
        write('tiff_directory', 'full' + suffix, full(big))
        for name, data in hostile(big).items():
            write('tiff_directory', name + suffix, data)
    write('iptc_block', 'utf8_keywords', iptc(1, 90, b'\x1b%G') + iptc(2, 25, 'Köln'.encode()) + iptc(2, 25, b'rain'))
    write('iptc_block', 'latin1_city', iptc(2, 90, 'Zürich'.encode('latin-1')) + iptc(2, 0, b'\x00\x04'))
    write('iptc_block', 'dates_times', iptc(2, 55, b'20190504') + iptc(2, 60, b'130201+0200') + iptc(2, 30, b'x'))
    write('iptc_block', 'extended', b'\x1c\x02\x78\x80\x04\x00\x00\x00\x06abcdef' + iptc(3, 1, b'skip'))
    write('iptc_block', 'extended_too_long', iptc(2, 5, b'Kept') + b'\x1c\x02\x78\x80\x05\x00\x00\x00\x00\x06abcdef')
    write('iptc_block', 'length_past_end', b'\x1c\x02\x78\x00\x64' + b'c' * 20)
    write('iptc_block', 'cut_header', iptc(2, 5, b'Name') + b'\x1c\x02\x19\x80\x04\x00')
    write('iptc_block', 'version_long', iptc(2, 0, b'\x00\x04\x00\x00') + iptc(2, 5, b'Name') + iptc(1, 0, b'\x00'))


if __name__ == '__main__':
    main()
