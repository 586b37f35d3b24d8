// The attribute files the kit reads from its "Version" folder, carried as data and written
// unchanged: the element catalogues and the rule files of the kit's data formats 4.05 and 4.2.
#include "drivers/ferrow/kitbinding.h"

#include <QByteArray>
#include <cstring>

namespace {
const char kCatalogueHeader[] =
    "# Element catalogue of the connection kit\n"
    "# Machine types: 122 \"Connection Kit\"\n"
    "# Machine numbers: 200 \"Connection Kit\"\n"
    "# id\tname\ttype\tsize\tvalues\tdefault\n";

const char kAtty405[] =
    "10\t\"BatchType\"\tinteger\t4\t[0 99]\t-\n"
    "21\t\"OrderType\"\tinteger\t4\t[0 99]\t-\n"
    "26\t\"LocalProductCode\"\tstring\t50\t-\t-\n"
    "39\t\"PaperSurface\"\tinteger\t4\t[0 11]\t0\n"
    "40\t\"PrintLength\"\tinteger\t4\t[0 99999]\t-\n"
    "91\t\"BackprintText\"\tstring\t85\t-\t-\n"
    "341\t\"OrderReference1\"\tstring\t64\t-\t-\n"
    "11015\t\"AGFA_RequestImageEnhancement\"\tboolean\t1\t{0 1}\t0\n"
    "11031\t\"AGFA_ReproMode\"\tboolean\t1\t{0 1}\t0\n";

const char kAtty42[] =
    "10\t\"BatchType\"\tinteger\t4\t[0 99]\t-\n"
    "21\t\"OrderType\"\tinteger\t4\t[0 99]\t-\n"
    "26\t\"LocalProductCode\"\tucs\t100\t-\t-\n"
    "39\t\"PaperSurface\"\tinteger\t4\t[0 11]\t0\n"
    "40\t\"PrintLength\"\tinteger\t4\t[0 99999]\t-\n"
    "91\t\"BackprintText\"\tucs\t170\t-\t-\n"
    "341\t\"OrderReference1\"\tucs\t128\t-\t-\n"
    "11015\t\"AGFA_RequestImageEnhancement\"\tboolean\t1\t{0 1}\t0\n"
    "11031\t\"AGFA_ReproMode\"\tboolean\t1\t{0 1}\t0\n";

const char kAttyBits[] =
    "[OverrideBit_0]\n[OverrideBit_1]\nAttyID=10\nAttyID=21\n[ModifyBit_0]\n[ModifyBit_1]\n[ManualBit_0]\n[ManualBit_1]\n";

const char kCompletion[] =
    "[BatchSection_01]\nID=1\nDescription=Batch defaults\n10=1\n"
    "[OrderSection_00]\nID=0\nDescription=Order defaults\n21=1\n"
    "[FrameSection_00]\nID=0\nDescription=Frame defaults\n39=0\n";

const char kContent[] =
    "[BatchSection_00]\nDescription=Batch\nAttyID=10\n"
    "[BatchWorkRecord_01]\nDescription=Work record\nCondition=10=1\nAttyID=21\n"
    "[BatchEventRecord_00]\nDescription=Event record\nAttyID=341\n";

const char kRefuse[] =
    "[RefuseBatchAtty]\n[RefuseGeneralAtty]\nAttyID=11\nAttyID=30\nAttyID=48\nAttyID=217\nAttyID=216\n"
    "[RefuseOrderAtty]\n[RefuseFrameAtty]\n";
} // namespace

QByteArray FerrowResource(const char* name)
{
    if (!std::strcmp(name, "ATTY_4_05"))
        return QByteArray(kCatalogueHeader) + kAtty405;
    if (!std::strcmp(name, "ATTY_4_2"))
        return QByteArray(kCatalogueHeader) + kAtty42;
    if (!std::strcmp(name, "ATTYBITS_4_05") || !std::strcmp(name, "ATTYBITS_4_2"))
        return kAttyBits;
    if (!std::strcmp(name, "COMPLETION_4_05") || !std::strcmp(name, "COMPLETION_4_2"))
        return kCompletion;
    if (!std::strcmp(name, "CONTENT_4_05") || !std::strcmp(name, "CONTENT_4_2"))
        return kContent;
    if (!std::strcmp(name, "REFUSEATTY"))
        return kRefuse;
    return QByteArray();
}
