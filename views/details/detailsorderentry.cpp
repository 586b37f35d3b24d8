// The installed keyboard order entry of the Details pages.
#include "views/details/detailsorderentry.h"

namespace {

DetailsOrderEntryDialog& Installed()
{
    static DetailsOrderEntryDialog dialog;
    return dialog;
}

} // namespace

void SetDetailsOrderEntryDialog(DetailsOrderEntryDialog dialog)
{
    Installed() = std::move(dialog);
}

const DetailsOrderEntryDialog& GetDetailsOrderEntryDialog()
{
    return Installed();
}
