// A fake connection kit: the seventeen entry points under their decorated names ("@" written as
// "$"), each logging its call with its arguments; a test makes a function fail with a code.
#include <map>
#include <string>
#include <vector>

struct HBATCH__ { int id; };
struct HIMAGE__ { int id; };
struct HJOB__ { int id; };
using Text = const unsigned short*;

namespace {
std::vector<std::string> g_log;
std::map<std::string, int> g_fail;
HBATCH__ g_batch{1};
HIMAGE__ g_image{2};
HJOB__ g_job{3};
std::string g_joined;

std::string T(Text t)
{
    if (!t)
        return "null";
    std::string s;
    for (; t && *t; ++t)
        s += *t < 128 ? char(*t) : '?';
    return s;
}
// A failure is set for a function by its name, or for one form of it by "name:attribute".
int Log(const std::string& name, const std::string& args)
{
    g_log.push_back(name + "(" + args + ")");
    auto f = g_fail.find(name + ":" + args.substr(0, args.find(',')));
    if (f == g_fail.end())
        f = g_fail.find(name);
    return f == g_fail.end() ? 0 : f->second;
}
std::string N(int v) { return std::to_string(v); }
} // namespace


extern "C" int fk_SetPathOptions(Text a, Text b, Text c, Text d, Text e, Text f, Text g, Text h)
{
    return Log("SetPathOptions", T(a) + "," + T(b) + "," + T(c) + "," + T(d) + "," + T(e) + "," + T(f) + "," + T(g) + "," + T(h));
}
extern "C" int fk_SetConnectionOptions(Text h, Text p, int a, int b) { return Log("SetConnectionOptions", T(h) + "," + T(p) + "," + N(a) + "," + N(b)); }
extern "C" int fk_SetClientOptions(int m, int t, Text c, int z, Text e, Text d, Text app, bool f)
{
    return Log("SetClientOptions", N(m) + "," + N(t) + "," + T(c) + "," + N(z) + "," + T(e) + "," + T(d) + "," + T(app) + "," + N(f));
}
extern "C" int fk_CheckConnection(Text h, Text p, int n) { return Log("CheckConnection", T(h) + "," + T(p) + "," + N(n)); }
extern "C" int fk_StartCK() { return Log("StartCK", ""); }
extern "C" int fk_StopCK() { return Log("StopCK", ""); }
extern "C" int fk_CreateBatch(int a, int b, int c, HBATCH__** out)
{
    const int r = Log("CreateBatch", N(a) + "," + N(b) + "," + N(c));
    *out = r ? nullptr : &g_batch;
    return r;
}
extern "C" int fk_SetOrderAttyB(HBATCH__* const, int a, bool v) { return Log("SetOrderAtty", N(a) + "," + N(v)); }
extern "C" int fk_SetOrderAttyI(HBATCH__* const b, int a, int v) { return Log("SetOrderAtty", std::string(b ? "" : "null,") + N(a) + "," + N(v)); }
extern "C" int fk_SetOrderAttyT(HBATCH__* const b, int a, Text v) { return Log("SetOrderAtty", std::string(b ? "" : "null,") + N(a) + "," + T(v)); }
extern "C" int fk_SendBatch(HBATCH__** b) { return Log("SendBatch", *b ? "batch" : "null"); }
extern "C" int fk_DestroyBatch(HBATCH__** b) { return Log("DestroyBatch", *b ? "batch" : "null"); }
extern "C" int fk_AddImage(HBATCH__* const, Text f, Text a, Text b, Text u, int n, bool x, HIMAGE__** out)
{
    const int r = Log("AddImage", T(f) + "," + T(a) + "," + T(b) + "," + T(u) + "," + N(n) + "," + N(x));
    *out = &g_image;
    return r;
}
extern "C" int fk_AddImageJob(HIMAGE__* const, int a, int s, int w, int c, HJOB__** out)
{
    const int r = Log("AddImageJob", N(a) + "," + N(s) + "," + N(w) + "," + N(c));
    *out = &g_job;
    return r;
}
extern "C" int fk_SetJobAttyI(HJOB__* const, int a, int v) { return Log("SetJobAtty", N(a) + "," + N(v)); }
extern "C" int fk_SetJobAttyT(HJOB__* const, int a, Text v) { return Log("SetJobAtty", N(a) + "," + T(v)); }
extern "C" int fk_SendImage(HIMAGE__* const) { return Log("SendImage", ""); }

extern "C" __attribute__((visibility("default"))) const char* FakeKitLog()
{
    g_joined.clear();
    for (const std::string& line : g_log)
        g_joined += line + "\n";
    return g_joined.c_str();
}
extern "C" __attribute__((visibility("default"))) void FakeKitReset()
{
    g_log.clear();
    g_fail.clear();
}
extern "C" __attribute__((visibility("default"))) void FakeKitFail(const char* name, int code) { g_fail[name] = code; }

// The decorated names, as aliases of the functions above.
__asm__(
    ".globl \"?SetPathOptions$$YAHPEBG0000000$Z\"\n.type \"?SetPathOptions$$YAHPEBG0000000$Z\", @function\n.set \"?SetPathOptions$$YAHPEBG0000000$Z\", fk_SetPathOptions\n"
    ".globl \"?SetConnectionOptions$$YAHPEBG0HH$Z\"\n.type \"?SetConnectionOptions$$YAHPEBG0HH$Z\", @function\n.set \"?SetConnectionOptions$$YAHPEBG0HH$Z\", fk_SetConnectionOptions\n"
    ".globl \"?SetClientOptions$$YAHHHPEBGH000_N$Z\"\n.type \"?SetClientOptions$$YAHHHPEBGH000_N$Z\", @function\n.set \"?SetClientOptions$$YAHHHPEBGH000_N$Z\", fk_SetClientOptions\n"
    ".globl \"?CheckConnection$$YAHPEBG0H$Z\"\n.type \"?CheckConnection$$YAHPEBG0H$Z\", @function\n.set \"?CheckConnection$$YAHPEBG0H$Z\", fk_CheckConnection\n"
    ".globl \"?StartCK$$YAHXZ\"\n.type \"?StartCK$$YAHXZ\", @function\n.set \"?StartCK$$YAHXZ\", fk_StartCK\n"
    ".globl \"?StopCK$$YAHXZ\"\n.type \"?StopCK$$YAHXZ\", @function\n.set \"?StopCK$$YAHXZ\", fk_StopCK\n"
    ".globl \"?CreateBatch$$YAHHHHPEAPEAUHBATCH__$$$Z\"\n.type \"?CreateBatch$$YAHHHHPEAPEAUHBATCH__$$$Z\", @function\n.set \"?CreateBatch$$YAHHHHPEAPEAUHBATCH__$$$Z\", fk_CreateBatch\n"
    ".globl \"?SetOrderAtty$$YAHQEAUHBATCH__$$H_N$Z\"\n.type \"?SetOrderAtty$$YAHQEAUHBATCH__$$H_N$Z\", @function\n.set \"?SetOrderAtty$$YAHQEAUHBATCH__$$H_N$Z\", fk_SetOrderAttyB\n"
    ".globl \"?SetOrderAtty$$YAHQEAUHBATCH__$$HH$Z\"\n.type \"?SetOrderAtty$$YAHQEAUHBATCH__$$HH$Z\", @function\n.set \"?SetOrderAtty$$YAHQEAUHBATCH__$$HH$Z\", fk_SetOrderAttyI\n"
    ".globl \"?SetOrderAtty$$YAHQEAUHBATCH__$$HPEBG$Z\"\n.type \"?SetOrderAtty$$YAHQEAUHBATCH__$$HPEBG$Z\", @function\n.set \"?SetOrderAtty$$YAHQEAUHBATCH__$$HPEBG$Z\", fk_SetOrderAttyT\n"
    ".globl \"?SendBatch$$YAHPEAPEAUHBATCH__$$$Z\"\n.type \"?SendBatch$$YAHPEAPEAUHBATCH__$$$Z\", @function\n.set \"?SendBatch$$YAHPEAPEAUHBATCH__$$$Z\", fk_SendBatch\n"
    ".globl \"?DestroyBatch$$YAHPEAPEAUHBATCH__$$$Z\"\n.type \"?DestroyBatch$$YAHPEAPEAUHBATCH__$$$Z\", @function\n.set \"?DestroyBatch$$YAHPEAPEAUHBATCH__$$$Z\", fk_DestroyBatch\n"
    ".globl \"?AddImage$$YAHQEAUHBATCH__$$PEBG111H_NPEAPEAUHIMAGE__$$$Z\"\n.type \"?AddImage$$YAHQEAUHBATCH__$$PEBG111H_NPEAPEAUHIMAGE__$$$Z\", @function\n.set \"?AddImage$$YAHQEAUHBATCH__$$PEBG111H_NPEAPEAUHIMAGE__$$$Z\", fk_AddImage\n"
    ".globl \"?AddImageJob$$YAHQEAUHIMAGE__$$HHHHPEAPEAUHJOB__$$$Z\"\n.type \"?AddImageJob$$YAHQEAUHIMAGE__$$HHHHPEAPEAUHJOB__$$$Z\", @function\n.set \"?AddImageJob$$YAHQEAUHIMAGE__$$HHHHPEAPEAUHJOB__$$$Z\", fk_AddImageJob\n"
    ".globl \"?SetJobAtty$$YAHQEAUHJOB__$$HH$Z\"\n.type \"?SetJobAtty$$YAHQEAUHJOB__$$HH$Z\", @function\n.set \"?SetJobAtty$$YAHQEAUHJOB__$$HH$Z\", fk_SetJobAttyI\n"
    ".globl \"?SetJobAtty$$YAHQEAUHJOB__$$HPEBG$Z\"\n.type \"?SetJobAtty$$YAHQEAUHJOB__$$HPEBG$Z\", @function\n.set \"?SetJobAtty$$YAHQEAUHJOB__$$HPEBG$Z\", fk_SetJobAttyT\n"
    ".globl \"?SendImage$$YAHQEAUHIMAGE__$$$Z\"\n.type \"?SendImage$$YAHQEAUHIMAGE__$$$Z\", @function\n.set \"?SendImage$$YAHQEAUHIMAGE__$$$Z\", fk_SendImage\n");
