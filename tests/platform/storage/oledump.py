# Lists every storage and stream of a compound file as JSON, read by olefile (an independent reader).
import hashlib
import json
import sys

import olefile

ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
entries = []
for path in ole.listdir(streams=True, storages=True):
    name = "/".join(path)
    kind = ole.get_type(name)
    entry = {"path": name, "type": "storage" if kind == olefile.STGTY_STORAGE else "stream"}
    if kind == olefile.STGTY_STREAM:
        data = ole.openstream(name).read()
        entry["size"] = ole.get_size(name)
        entry["md5"] = hashlib.md5(data).hexdigest()
    else:
        entry["clsid"] = ole.getclsid(name)
    entries.append(entry)
# Sectors in the root's chain (the mini stream), walked in olefile's FAT.
root_sectors = 0
sect = ole.root.isectStart
while sect < len(ole.fat) and sect not in (olefile.ENDOFCHAIN, olefile.FREESECT) and root_sectors <= len(ole.fat):
    root_sectors += 1
    sect = ole.fat[sect]
print(json.dumps({"version": ole.dll_version, "sector": ole.sector_size, "root_clsid": ole.root.clsid,
                  "root_size": ole.root.size, "root_sectors": root_sectors, "entries": entries}))
