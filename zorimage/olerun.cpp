// Engine objects need no start beyond their creation.
#include "zorimage/olerun.h"

HRESULT OleRun(IUnknown* object)
{
    return object ? S_OK : E_INVALIDARG;
}
