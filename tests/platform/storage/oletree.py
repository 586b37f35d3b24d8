# Lists a compound file's tree as python3-olefile reads it (an independent reader), one JSON
# object a line: parents before children, each storage's children in the format's name order
# (shorter first, then UTF-16 unit by unit upper-cased; surrogates and letters whose upper case is
# not one unit stay as they are), written here apart from the reader under test.
import json
import sys

import olefile


def folded(unit):
    if 0xD800 <= unit <= 0xDFFF:
        return unit
    upper = chr(unit).upper()
    return ord(upper) if len(upper) == 1 and ord(upper) <= 0xFFFF else unit


def order_key(entry):
    raw = entry.name.encode("utf-16-le", "surrogatepass")
    units = [raw[i] | (raw[i + 1] << 8) for i in range(0, len(raw), 2)]
    return (len(units), [folded(u) for u in units])


class Reader(olefile.OleFileIO):
    # olefile takes names equal under full Unicode lower-casing (ß and ẞ, letters outside the
    # basic plane) for one; the format's order tells them apart, so they may be siblings.
    def _raise_defect(self, defect_level, message, exception_type=IOError):
        if message != "Duplicate filename in OLE storage":
            super()._raise_defect(defect_level, message, exception_type)


ole = Reader(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
pending = [(ole.root, "")]
while pending:
    entry, path = pending.pop()
    print(json.dumps({"path": path, "name": entry.name, "type": entry.entry_type, "size": str(entry.size),
                      "clsid": entry.clsid, "created": str(entry.createTime), "modified": str(entry.modifyTime),
                      "children": len(entry.kids)}))
    for kid in sorted(entry.kids, key=order_key, reverse=True):
        pending.append((kid, path + "/" + kid.name))
