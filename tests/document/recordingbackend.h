// A back end of the tests that records every storage operation it receives, with its arguments,
// and answers what the test told it to (its operations are generated from document/operations.tsv).
#pragma once

#include "document/documentimpl.h"
#include "tests/document/describe.h"

#include <QStringList>
#include <any>
#include <map>
#include <string>

class RecordingBackEnd : public CTheDocumentImpl {
public:
    explicit RecordingBackEnd(CTheDocument* document) : CTheDocumentImpl(document) {}

    struct Call {
        std::string name;
        QStringList arguments;
    };
    // The answer of an operation from now on; an operation with a body in the interface runs
    // that body until it is given one. The const overload of a name that has two is "Name const".
    template <typename T> void SetResult(const std::string& name, const T& value) { m_results[name] = value; }
    const std::vector<Call>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    void EmitFileClosing() { emit fileClosing(); }
    void EmitFileClosed() { emit fileClosed(); }
    void EmitIcmChanged() { emit icmChanged(); }
    using CTheDocumentImpl::RaiseEvent;

protected:
    void Record(const char* name, QStringList arguments) const { m_calls.push_back({name, std::move(arguments)}); }
    bool HasResult(const char* name) const { return m_results.count(name) != 0; }
    template <typename T> T Result(const char* name) const
    {
        auto it = m_results.find(name);
        if (it == m_results.end())
            return T();
        return std::any_cast<T>(it->second);
    }

public:
#include "tests/document/recordingbackend_ops.inc"

private:
    mutable std::vector<Call> m_calls;
    std::map<std::string, std::any> m_results;
};
