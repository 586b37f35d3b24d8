// CPackObjectSelectFamiliesPage: the Families page of the pack object selection view, the job's
// families under their family sets, checked as pack objects.
#pragma once

#include "views/packs/packobjectselecttree.h"

class CPackObjectSelectFamiliesPage : public CPackObjectSelectTreePage {
public:
    enum { IDS_DEFAULT_SET = 1937 };

    explicit CPackObjectSelectFamiliesPage(const DocumentPtr& document);
    ~CPackObjectSelectFamiliesPage() override;

    void FillTree() override;
    void OnEvent(EventSource* source, Event* event) override;

private:
    void AddFamilySet(const CObjectID& set, const QString& name);
};
