// The processed forms of images per id, and the turning and keying steps they are made with.
#include "document/chromakeycache.h"

#include "document/imagebitmaps.h"
#include "model/generalcorrection.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/olerun.h"
#include "zorimage/primatteinterfaces.h"

#include <cmath>
#include <stdexcept>

namespace {

// Keeps source pictures by id with their correction, key and rotation, and makes the processed
// forms only when GetImage asks for them. Compute copies the source, turns the copy, keys a second
// copy of the turned picture and corrects both, so the source stays as it was for the next
// settings. A change of settings drops the made pictures but keeps the source. The count of
// entries is limited by m_capacity and their estimated bytes, summed in m_used, by m_budget. When
// either is exceeded, the entry with the lowest use stamp from m_clock goes first.
std::uint32_t EstimateImageBytes(zorImage::IBitmap* bitmap)
{
    if (!bitmap)
        return 0;
    LONG width = 0, height = 0;
    bitmap->get_Width(&width);
    bitmap->get_Height(&height);
    // Three bytes a pixel: 600 x 400 counts as 720,000 bytes.
    std::uint32_t bytes = std::uint32_t(width) * std::uint32_t(height) * 3u;
    VARIANT_BOOL yes = VARIANT_FALSE;
    // A mask adds at most 0x80000 = 524,288 bytes, so the 720,000 above become 1,244,288; a
    // picture smaller than that limit is counted double.
    if (SUCCEEDED(bitmap->get_HasMask(&yes)) && yes)
        bytes += std::min<std::uint32_t>(bytes, 0x80000);
    yes = VARIANT_FALSE;
    if (SUCCEEDED(bitmap->HasAlpha(&yes)) && yes)
        bytes += bytes / 3;
    return bytes;
}

// A new bitmap holding a copy of the picture; null when the engine cannot make or fill one.
ComPtr<zorImage::IBitmap> CopyOf(zorImage::IBitmap* source)
{
    try {
        // Turning, keying and correcting work in place, which is why they are given a copy.
        ComPtr<zorImage::IBitmap> copy = MakeBitmap();
        return SUCCEEDED(copy->Copy(source)) ? copy : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool NoCorrection(const ColorCorrection& correction)
{
    return correction == ColorCorrection();
}

} // namespace

// Answers true when there is nothing to do, which includes a null picture; false means a step was
// refused and the picture may be partly corrected.
bool CorrectStoredImage(zorImage::IBitmap* picture, const ColorCorrection& correction)
{
    if (!picture || NoCorrection(correction))
        return true;
    const GeneralCorrection general(correction.red, correction.green, correction.blue, correction.intensity,
                                    correction.contrast, correction.saturation);
    Variant table;
    general.MakeLUT(&table);
    // An empty table leaves the picture's values alone, so the lookup interface is not even asked
    // for.
    if (table.vt != VT_EMPTY) {
        ComPtr<zorImage::IBitmapLUT> lut = ComPtr<zorImage::IBitmap>(picture).As<zorImage::IBitmapLUT>();
        if (!lut || FAILED(lut->ApplyLUT(table)))
            return false;
    }
    // Saturation is set through its own interface, after the table has been applied.
    if (correction.saturation != 0)
        if (ComPtr<zorImage::IBitmap4> bitmap = ComPtr<zorImage::IBitmap>(picture).As<zorImage::IBitmap4>())
            return SUCCEEDED(bitmap->put_Saturation(general.GetSaturationFactor()));
    return true;
}

COLORREF KeyerBackgroundColour(const CChromaKey& key, KeyerMissing missing)
{
    // White is the answer for a key that is off or does not work by profile; no keyer is created
    // for these.
    COLORREF colour = 0xFFFFFF;
    if (!key.on || key.mode != 1)
        return colour;
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(CLSID_Primatte, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    // Success without an object is turned into an error, so that the steps below do not use a null
    // pointer. Each step runs only while hr is good, and the first failure reaches the test
    // further down.
    if (SUCCEEDED(hr) && !unknown)
        hr = E_POINTER;
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    ComPtr<IPrimatte2> keyer;
    if (SUCCEEDED(hr)) {
        keyer = unknown.As<IPrimatte2>();
        if (!keyer)
            hr = E_NOINTERFACE;
    }
    if (FAILED(hr)) {
        // Here the caller's choice counts: white in place of a keyer that cannot be had, or the
        // error thrown.
        if (missing == KeyerMissing::White)
            return colour;
        ThrowIfFailed(hr);
    }
    // A keyer that exists but refuses the profile or the question is an error either way.
    BStr profile(QString::fromUtf8(key.profile));
    ThrowIfFailed(keyer->PutProfile(profile.Get()));
    ThrowIfFailed(keyer->GetBackgroundColor(&colour));
    return colour;
}

bool TurnStoredImage(zorImage::IBitmap* picture, std::int32_t rotation, const CChromaKey& key)
{
    if (rotation == 0)
        return true;
    // 3600 units make 1.0, so a rotation of 900 is passed on as 0.25.
    const float turns = float(rotation) / 3600.0f;
    // A profile key fills the turned corners with its backdrop, so that they are keyed out too; a
    // keyer that refuses its profile leaves no turned picture.
    if (ComPtr<zorImage::IBitmapRotate> fill = ComPtr<zorImage::IBitmap>(picture).As<zorImage::IBitmapRotate>()) {
        COLORREF colour = 0xFFFFFF;
        try {
            // Without a keyer on the machine the picture is still turned, with white corners.
            colour = KeyerBackgroundColour(key, KeyerMissing::White);
        } catch (const ComError&) {
            return false;
        }
        return SUCCEEDED(fill->RotateFill(turns, colour));
    }
    // A bitmap that cannot fill with a chosen colour is turned the plain way.
    return SUCCEEDED(picture->Rotate(turns));
}

// Gives 1 when the picture was keyed, 0 when no key applied and -1 when a step failed. Compute
// relies on the difference: 0 drops the keyed copy, -1 gives up the whole result.
int KeyStoredImage(zorImage::IBitmap* picture, const CChromaKey& key, std::int32_t rotation)
{
    if (!key.on)
        return 0;
    if (key.mode == 1) {
        ComPtr<zorImage::IBitmapKeyProfile> profile = ComPtr<zorImage::IBitmap>(picture).As<zorImage::IBitmapKeyProfile>();
        if (!profile)
            return 0;
        if (FAILED(profile->KeyWithProfile(BStr(QString::fromUtf8(key.profile)).Get())))
            return -1;
        // The profile alone is a complete key; the samples only refine it.
        if (key.opaque.isEmpty() && key.garbage.isEmpty())
            return 1;
        ComPtr<zorImage::IBitmapKeySamples> samples = ComPtr<zorImage::IBitmap>(picture).As<zorImage::IBitmapKeySamples>();
        if (!samples)
            return 1;
        // A whole turn less than the picture was turned by: a rotation of 900 gives 0.25 - 1 =
        // -0.75, while no rotation stays 0.
        const float turns = rotation ? float(rotation) / 3600.0f - 1.0f : 0.0f;
        BStr opaque(QString::fromLatin1(FormatChromaKeySamples(key.opaque)));
        BStr garbage(QString::fromLatin1(FormatChromaKeySamples(key.garbage)));
        return SUCCEEDED(samples->KeyWithSamples(opaque.Get(), garbage.Get(),
                                                 turns))
                   ? 1
                   : -1;
    }
    if (key.value == 0)
        return 0;
    // The record wants fractions of a circle. With value 1 and value1 300 the hue is 420, which
    // wraps to 60 and is passed as about 0.167.
    const double hue = key.value == 1 ? key.value1 + 120.0 : key.value == 2 ? key.value1 + 240.0 : -1.0;
    zorImage::HueKeyRecord record{float(std::fmod(hue, 360.0) / 360.0), float(std::fmod(double(key.value2), 360.0) / 360.0),
                                  float(std::fmod(double(key.value3), 360.0) / 360.0), key.tolerance1, key.tolerance2};
    return SUCCEEDED(picture->HueKey(&record)) ? 1 : -1;
}

CChromaKeyCache::CChromaKeyCache(std::uint32_t capacity) : m_capacity(capacity) {}

void CChromaKeyCache::DropResults(Entry& entry)
{
    // The stored estimate is taken off, not a new one, so m_used loses exactly what was added.
    // Zeroing it lets a second call take off nothing.
    m_used -= entry.resultBytes;
    entry.resultBytes = 0;
    entry.result = nullptr;
    entry.keyed = nullptr;
}

void CChromaKeyCache::SetSettings(const QString& id, zorImage::IBitmap* source, const ColorCorrection& correction,
                                  const CChromaKey& settings, std::int32_t rotation)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end()) {
        // Room is made before the new entry goes in, so the new one cannot be the one removed.
        // Replacing a known id removes none for the count.
        if (m_entries.size() >= m_capacity)
            RemoveOldest();
        it = m_entries.emplace(id, Entry()).first;
    }
    Entry& entry = it->second;
    DropResults(entry);
    entry.correction = correction;
    entry.settings = settings;
    entry.rotation = rotation;
    entry.lastUse = ++m_clock;
    // The old source's bytes leave the sum before the new source's are added. A null source counts
    // 0, and GetImage then answers null.
    m_used -= entry.sourceBytes;
    entry.sourceBytes = EstimateImageBytes(source);
    m_used += entry.sourceBytes;
    // Only a reference is held: the pixels are not copied, so a later change to that bitmap shows
    // in results made afterwards.
    entry.source = source;
    // This entry has the newest stamp, so the others go before it.
    Trim();
}

bool CChromaKeyCache::Compute(Entry& entry)
{
    // Only a result is kept: a computation that failed is tried again at the next request.
    const bool profileKey = entry.settings.on && entry.settings.mode == 1;
    // A stored result is reused unless it was keyed by profile with a spill colour other than the
    // present default.
    if (entry.result && !(profileKey && entry.keyed && entry.keyedSpill != zorImage::KeyerDefaultSpillColour()))
        return true;
    DropResults(entry);
    if (!entry.source)
        return false;
    if (NoCorrection(entry.correction) && !entry.settings.on && entry.rotation == 0) {
        // With nothing to apply the source itself is the result. resultBytes stays 0, since these
        // pixels are already counted under sourceBytes.
        entry.result = entry.source;
        return true;
    }
    ComPtr<zorImage::IBitmap> result = CopyOf(entry.source.Get());
    if (!result || !TurnStoredImage(result.Get(), entry.rotation, entry.settings))
        return false;
    ComPtr<zorImage::IBitmap> keyed;
    if (entry.settings.on && (entry.settings.mode == 1 || entry.settings.value != 0)) {
        // Copied from the turned picture, so the keyed and unkeyed forms lie the same way. The
        // unkeyed one is kept for callers that ask for it.
        keyed = CopyOf(result.Get());
        if (!keyed)
            return false;
        // Noted with the result, so a later change of the default makes Compute key again.
        entry.keyedSpill = zorImage::KeyerDefaultSpillColour();
        const int applied = KeyStoredImage(keyed.Get(), entry.settings, entry.rotation);
        if (applied < 0)
            return false;
        // Without a keyed form GetImage gives the unkeyed one to both kinds of request.
        if (applied == 0)
            keyed = nullptr;
    }
    // Both results receive the correction, after turning and keying.
    if (!CorrectStoredImage(result.Get(), entry.correction) || (keyed && !CorrectStoredImage(keyed.Get(), entry.correction)))
        return false;
    // Stored only now that all steps have worked; a failure above leaves the entry without results
    // and m_used unchanged by them.
    entry.result = result;
    entry.keyed = keyed;
    entry.resultBytes = EstimateImageBytes(result.Get()) + EstimateImageBytes(keyed.Get());
    m_used += entry.resultBytes;
    return true;
}

ComPtr<zorImage::IBitmap> CChromaKeyCache::GetImage(const QString& id, bool unkeyed)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return nullptr;
    Entry& entry = it->second;
    entry.lastUse = ++m_clock;
    ComPtr<zorImage::IBitmap> answer;
    if (Compute(entry))
        answer = (!unkeyed && entry.keyed) ? entry.keyed : entry.result;
    // The new results may have pushed the sum over the budget. The answer holds its own reference,
    // so it outlives any removal, and entry is not used after this.
    Trim();
    return answer;
}

ComPtr<zorImage::IBitmap> CChromaKeyCache::GetSourceImage(const QString& id) const
{
    // Looking here gives no new use stamp, so it does not keep the entry from being removed.
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : it->second.source;
}

bool CChromaKeyCache::Contains(const QString& id) const
{
    return m_entries.count(id) != 0;
}

bool CChromaKeyCache::HoldsSettings(const QString& id, const ColorCorrection& correction, const CChromaKey& settings,
                                    std::int32_t rotation) const
{
    // Only the settings are compared; whether the source picture is still the same is not tested.
    const auto it = m_entries.find(id);
    return it != m_entries.end() && it->second.correction == correction && it->second.settings == settings &&
           it->second.rotation == rotation;
}

void CChromaKeyCache::UpdateChromaKey(const QString& id, const CChromaKey& settings)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // The old results no longer fit the settings. The new ones wait for the next GetImage, so
    // several updates in a row cost one computation.
    DropResults(it->second);
    it->second.settings = settings;
    it->second.lastUse = ++m_clock;
}

void CChromaKeyCache::UpdateCorrection(const QString& id, const ColorCorrection& correction)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    DropResults(it->second);
    it->second.correction = correction;
    it->second.lastUse = ++m_clock;
}

void CChromaKeyCache::UpdateRotation(const QString& id, std::int32_t rotation)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    DropResults(it->second);
    it->second.rotation = rotation;
    it->second.lastUse = ++m_clock;
}

void CChromaKeyCache::Remove(const QString& id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // Taken off before the erase, which ends the entry. RemoveOldest passes the entry's own key as
    // id, so id must not be read after the erase either.
    m_used -= it->second.sourceBytes + it->second.resultBytes;
    m_entries.erase(it);
}

void CChromaKeyCache::RemoveAll()
{
    m_entries.clear();
    m_used = 0;
}

void CChromaKeyCache::DropResults()
{
    // Sources and settings stay, so each picture can be made again on request.
    for (auto& entry : m_entries)
        DropResults(entry.second);
}

void CChromaKeyCache::RemoveOldest()
{
    auto oldest = m_entries.end();
    // A plain search for the lowest stamp; stamps come from a rising counter, so the lowest was
    // used longest ago.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (oldest == m_entries.end() || it->second.lastUse < oldest->second.lastUse)
            oldest = it;
    if (oldest != m_entries.end())
        Remove(oldest->first);
}

void CChromaKeyCache::Trim()
{
    // The last entry stays even when it alone is over the budget; otherwise a very large picture
    // would be removed as soon as it was stored.
    while (m_used > m_budget && m_entries.size() >= 2)
        RemoveOldest();
}
