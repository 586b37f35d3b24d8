// CRastrelInfoSource: the host's info source handed to a printer-driver plug-in. It answers the
// job's, entry's, item's and page's values by index (the most specific level that has a text
// wins) and the formats the plug-in registered, expanded through the newest source.
#pragma once

#include "core/infosource.h"
#include "drivers/contract/rastrel.h"

#include <QString>
#include <atomic>
#include <map>

class CRastrelInfoSource final : public IRastrelInfoSource2 {
public:
    CRastrelInfoSource() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT get_Value(int index, BSTR* value) override;
    HRESULT Require(BSTR format) override;
    HRESULT get_Value(BSTR format, BSTR* value) override;

    // Drops the values of the level and every higher one; later SetValue calls write to it.
    void SetLevel(int level);
    // Stores the text under the index at the current level when found (even empty).
    void SetValue(int index, bool found, const QString& text);
    // Expands every registered format through the source.
    void SetSource(CInfoSource* source);
    // Empties the levels and the formats' values; the formats stay registered.
    void Reset();

    enum Level { LevelJob = 0, LevelEntry = 1, LevelItem = 2, LevelPage = 3 };

private:
    ~CRastrelInfoSource() = default;

    std::atomic<ULONG> m_refs{1};
    std::map<int, std::map<int, QString>> m_levels;
    int m_current = 0;
    std::map<QString, QString> m_formats;
};
