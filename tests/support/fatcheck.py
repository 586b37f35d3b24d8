# Checks a compound file's allocation with olefile: every sector the FAT marks used must be
# reached from the header (FAT and DIFAT sectors, the directory, the mini FAT) or from the
# directory (each large stream's chain, the root's mini stream), and no sector twice.
# Prints a JSON report; exits 1 when it finds a fault.
import json
import struct
import sys

import olefile

FREE, END, FATSECT, DIFSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC

path = sys.argv[1]
ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
with open(path, "rb") as f:
    data = f.read()
header = data[:512]
sector_size = 1 << struct.unpack_from("<H", header, 30)[0]
mini_cutoff = struct.unpack_from("<I", header, 56)[0]
first_dir = struct.unpack_from("<I", header, 48)[0]
first_minifat, minifat_count = struct.unpack_from("<II", header, 60)
first_difat, difat_count = struct.unpack_from("<II", header, 68)
fat = list(ole.fat)
sectors_in_file = (len(data) - sector_size) // sector_size

reached = {}
problems = []


def reach(sector, what):
    if sector >= len(fat):
        problems.append("%s reaches sector %d past the FAT" % (what, sector))
        return False
    if sector in reached:
        problems.append("sector %d is reached by %s and by %s" % (sector, reached[sector], what))
        return False
    reached[sector] = what
    return True


def chain(start, what):
    sector = start
    steps = 0
    while sector not in (END, FREE):
        if not reach(sector, what):
            return
        sector = fat[sector]
        steps += 1
        if steps > len(fat):
            problems.append("%s loops" % what)
            return


# FAT sectors: the header's 109 slots, then the DIFAT sectors' slots.
fat_sectors = [s for s in struct.unpack_from("<109I", header, 76) if s != FREE]
difat = first_difat
for _ in range(difat_count):
    if difat in (END, FREE):
        break
    reach(difat, "DIFAT")
    if fat[difat] != DIFSECT:
        problems.append("DIFAT sector %d is not marked so in the FAT" % difat)
    slots = struct.unpack_from("<%dI" % (sector_size // 4), data, (difat + 1) * sector_size)
    fat_sectors += [s for s in slots[:-1] if s != FREE]
    difat = slots[-1]
for s in fat_sectors:
    reach(s, "FAT")
    if s < len(fat) and fat[s] != FATSECT:
        problems.append("FAT sector %d is not marked so in the FAT" % s)
chain(first_dir, "directory")
if minifat_count:
    chain(first_minifat, "mini FAT")
for entry in ole.direntries:
    if entry is None:
        continue
    if entry.entry_type == olefile.STGTY_ROOT:
        chain(entry.isectStart, "mini stream")
    elif entry.entry_type == olefile.STGTY_STREAM and entry.size >= mini_cutoff:
        chain(entry.isectStart, "stream " + entry.name)

used = [i for i, v in enumerate(fat) if v != FREE]
orphans = [i for i in used if i not in reached]
past_end = [i for i in used if i >= sectors_in_file]
for i, what in reached.items():
    if i < len(fat) and fat[i] == FREE:
        problems.append("sector %d of %s is free in the FAT" % (i, what))
report = {"sectors": len(fat), "used": len(used), "orphans": orphans, "past_end": past_end, "problems": problems}
print(json.dumps(report))
sys.exit(1 if orphans or past_end or problems else 0)
