// Test helper: a design family under its own name that opens legacy packs as the layered templates
// they are (the plain template opening leaves them to another family), for the tests that make
// pages and queues of legacy packs.
#pragma once

#include "design/design.h"
#include "design/designkinds.h"
#include "design/designtemplate.h"

#include <QString>

namespace testenv {

inline void RegisterLayeredPackFamily(const QString& name)
{
    RegisterDesignFamily({name,
                          [](const DesignSource& source) -> std::shared_ptr<CDesign> {
                              std::shared_ptr<CDesignTemplate> t = CreateTemplateOfKind(DesignKindPackLegacy);
                              t->Load(source, false);
                              return t;
                          },
                          nullptr});
}

} // namespace testenv
