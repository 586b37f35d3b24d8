# The sectors of a compound file as python3-olefile's tables hold them: how many the file has,
# how many its FAT marks used, and which of those nothing reaches; the same of the mini stream's
# units (JSON). A sector reached twice or past the file's end is an error.
import json
import struct
import sys

import olefile

path = sys.argv[1]
ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
size = ole.sector_size
with open(path, "rb") as f:
    header = f.read(512)
    sectors = ole.nb_sect
    fat = ole.fat
    reached = set()

    def take(s, what):
        if s >= sectors:
            raise ValueError("%s: sector %d past the file's end" % (what, s))
        if s in reached:
            raise ValueError("%s: sector %d reached twice" % (what, s))
        reached.add(s)

    def chain(start, what):
        s = start
        while s not in (olefile.ENDOFCHAIN, olefile.FREESECT):
            take(s, what)
            s = fat[s]

    # The FAT pages the header and the DIFAT list, and the DIFAT sectors.
    pages = [v for v in struct.unpack("<109I", header[76:512])][: ole.num_fat_sectors]
    d = ole.first_difat_sector
    for _ in range(ole.num_difat_sectors):
        take(d, "DIFAT")
        f.seek((d + 1) * size)
        words = struct.unpack("<%dI" % (size // 4), f.read(size))
        pages += list(words[:-1])
        d = words[-1]
    pages = pages[: ole.num_fat_sectors]
    for p in pages:
        take(p, "FAT")
    chain(ole.first_dir_sector, "directory")
    if ole.num_mini_fat_sectors:
        chain(ole.first_mini_fat_sector, "mini FAT")
    for e in ole.direntries:
        if e is None:
            continue
        if e.entry_type == olefile.STGTY_ROOT or (e.entry_type == olefile.STGTY_STREAM and e.size >= ole.minisectorcutoff):
            if e.size:
                chain(e.isectStart, e.name)
used = [s for s in range(min(sectors, len(fat))) if fat[s] != olefile.FREESECT]

# The mini stream's units, as its streams reach them.
mini_used, mini_unreached = 0, []
if ole.num_mini_fat_sectors and ole.root.size:
    ole.loadminifat()
    units = min(len(ole.minifat), ole.root.size // ole.minisectorsize)
    mini_reached = set()
    for e in ole.direntries:
        if e is None or e.entry_type != olefile.STGTY_STREAM or e.size >= ole.minisectorcutoff or not e.size:
            continue
        u = e.isectStart
        while u not in (olefile.ENDOFCHAIN, olefile.FREESECT):
            if u >= units or u in mini_reached:
                raise ValueError("%s: mini unit %d reached twice or past the mini stream" % (e.name, u))
            mini_reached.add(u)
            u = ole.minifat[u]
    mini = [u for u in range(units) if ole.minifat[u] != olefile.FREESECT]
    mini_used, mini_unreached = len(mini), [u for u in mini if u not in mini_reached]
print(json.dumps({"sectors": sectors, "used": len(used), "unreached": [s for s in used if s not in reached],
                  "mini_used": mini_used, "mini_unreached": mini_unreached}))
