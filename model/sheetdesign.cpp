// The sheet form records.
#include "model/sheetdesign.h"

#include "core/archive.h"
#include "model/objectid.h"
#include "model/recordio.h"

using namespace recordio;

namespace {
SheetMetricUnitsQuery g_metricUnits = nullptr;
} // namespace

void SetSheetMetricUnitsQuery(SheetMetricUnitsQuery query)
{
    g_metricUnits = query;
}

std::int32_t DefaultSheetFormUnits()
{
    return g_metricUnits && g_metricUnits() ? 4 : 3;
}

bool CSheetArrangement::operator==(const CSheetArrangement& o) const
{
    return Flags == o.Flags && Layout == o.Layout && FormNoAcross == o.FormNoAcross && FormNoDown == o.FormNoDown
        && FormLandscape == o.FormLandscape && FormUnits == o.FormUnits && FormExplicitSize == o.FormExplicitSize
        && FormWidth == o.FormWidth && FormHeight == o.FormHeight && FormGapVertical == o.FormGapVertical
        && FormGapHorizontal == o.FormGapHorizontal && FormMarginLeft == o.FormMarginLeft && FormMarginTop == o.FormMarginTop
        && Flow == o.Flow && DuplicateCount == o.DuplicateCount && DuplicatePlace == o.DuplicatePlace;
}

Archive& ReadArchiveSheetArrangement(Archive& ar, CSheetArrangement& a)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("sheetdesigns", 40);
    a.Flags = ReadInt32(ar);
    CObjectID layout;
    ReadArchiveObjectID(ar, layout);
    a.Layout = layout.Text();
    a.FormNoAcross = ReadInt16(ar);
    a.FormNoDown = ReadInt16(ar);
    a.FormLandscape = ReadByte(ar) != 0;
    a.FormUnits = ReadInt32(ar);
    a.FormExplicitSize = ReadByte(ar) != 0;
    a.FormWidth = ReadDouble(ar);
    a.FormHeight = ReadDouble(ar);
    a.FormGapVertical = ReadDouble(ar);
    a.FormGapHorizontal = ReadDouble(ar);
    a.FormMarginLeft = ReadDouble(ar);
    a.FormMarginTop = ReadDouble(ar);
    a.Flow = ReadInt32(ar);
    a.DuplicateCount = ReadInt16(ar);
    a.DuplicatePlace = ReadInt32(ar);
    return ar;
}

Archive& WriteArchiveSheetArrangement(Archive& ar, const CSheetArrangement& a)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, a.Flags);
    WriteArchiveObjectID(ar, CObjectID(a.Layout));
    WriteInt16(ar, a.FormNoAcross);
    WriteInt16(ar, a.FormNoDown);
    WriteByte(ar, a.FormLandscape ? 1 : 0);
    WriteInt32(ar, a.FormUnits);
    WriteByte(ar, a.FormExplicitSize ? 1 : 0);
    WriteDouble(ar, a.FormWidth);
    WriteDouble(ar, a.FormHeight);
    WriteDouble(ar, a.FormGapVertical);
    WriteDouble(ar, a.FormGapHorizontal);
    WriteDouble(ar, a.FormMarginLeft);
    WriteDouble(ar, a.FormMarginTop);
    WriteInt32(ar, a.Flow);
    WriteInt16(ar, a.DuplicateCount);
    WriteInt32(ar, a.DuplicatePlace);
    return ar;
}

Archive& ReadArchiveSheetDesign(Archive& ar, CSheetDesign& design)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("sheetdesigns", 20);
    design.Reserved = ReadInt32(ar);
    CObjectID item;
    ReadArchiveObjectID(ar, item);
    design.Item = item.Text();
    return ReadArchiveSheetArrangement(ar, design.Arrangement);
}

Archive& WriteArchiveSheetDesign(Archive& ar, const CSheetDesign& design)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, design.Reserved);
    WriteArchiveObjectID(ar, CObjectID(design.Item));
    return WriteArchiveSheetArrangement(ar, design.Arrangement);
}
