#include "zorimage/saveprogress.h"

#include <algorithm>

namespace zorImage {

SaveProgress::SaveProgress(std::vector<ComPtr<IBitmapEvents>> sinks, LONG step, LONG_PTR cookie)
    : m_sinks(std::move(sinks)), m_step(step), m_cookie(cookie)
{
}

codec::RowsDone SaveProgress::Callback()
{
    if (!Active())
        return nullptr;
    return [this](int done, int total) { return RowsDone(done, total); };
}

bool SaveProgress::RowsDone(int done, int total)
{
    if (m_stopped)
        return false;
    if (total <= 0)
        return true;
    done = std::clamp(done, 0, total);
    // The number of step parts the rows done have filled; an event for each part reached, but
    // only one for a band that filled several.
    const LONG reached = LONG(qint64(done) * m_step / total);
    if (reached <= m_sent && done < total)
        return true;
    if (done == total && m_sent >= m_step)
        return true;
    m_sent = std::max(reached, m_sent + 1);
    for (const auto& sink : m_sinks) {
        if (FAILED(sink->SaveProgress(kSaveStageEncoding, done, total, 0, 0, m_cookie))) {
            m_stopped = true;
            return false;
        }
    }
    return true;
}

} // namespace zorImage
