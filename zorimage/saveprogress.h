// Save progress of the engine's writers: the rows a writer has encoded, turned into the bitmap's
// IBitmapEvents::SaveProgress events, and a sink's answer that stops the save.
#pragma once

#include "zorimage/bitmapinterfaces.h"

#include <functional>
#include <vector>

namespace zorImage {
namespace codec {

// Hears after each band of rows a writer has encoded (rows done, all rows); false stops the write.
using RowsDone = std::function<bool(int done, int total)>;

} // namespace codec

// The stage SaveProgress events carry while the pixels are encoded.
constexpr LONG kSaveStageEncoding = 1;

// Spreads a save over step events: after each band a writer reports, the sinks hear the rows done
// once that count has reached the next of step even parts of the picture (the last event at all
// rows). A sink that answers a failure code (E_ABORT) stops the save; the answer 1 (S_FALSE), or
// S_OK, goes on.
class SaveProgress {
public:
    SaveProgress(std::vector<ComPtr<IBitmapEvents>> sinks, LONG step, LONG_PTR cookie);

    // Whether any sink listens and a step was asked for.
    bool Active() const { return m_step > 0 && !m_sinks.empty(); }
    // The writers' callback; null when not active.
    codec::RowsDone Callback();
    // Whether a sink stopped the save.
    bool Stopped() const { return m_stopped; }

private:
    bool RowsDone(int done, int total);

    std::vector<ComPtr<IBitmapEvents>> m_sinks;
    LONG m_step;
    LONG_PTR m_cookie;
    LONG m_sent = 0; // events sent so far
    bool m_stopped = false;
};

} // namespace zorImage
