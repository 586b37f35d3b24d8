// The bound compositions of plates: every plain hole shows the one holder "image".
#include "core/myexception.h"
#include "design/designs.h"
#include "output/packs/packsbinding_p.h"
#include "output/packs/packslayout.h"
#include "output/pages/engineops.h"
#include "zorimage/holderimage.h"

using namespace zorImage;

ComPtr<IImage> GetPlateImage(const CPacks& packs, const QString& plate, bool horizontal, bool fresh)
{
    // A missing design set or an unknown plate gives null before any engine object is made; later
    // failures throw.
    CDesigns* designs = packs.GetDesigns();
    if (!designs || !designs->GetPlateSet().Contains(plate))
        return ComPtr<IImage>();
    ComPtr<IImage> composition = designs->GetPlateSet().GetOrientedImage(plate, horizontal, fresh);
    // One holder serves the whole plate. It gets no image here: a caller reaches it by the name
    // kPlateHolderName, and setting its image then fills all the holes bound to it.
    ComPtr<IHolderImage> holder = engine::Create<IHolderImage>(CLSID_HolderImage);
    ComPtr<IImage> shown = engine::Query<IImage>(holder);
    if (!shown)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "packsplate", 51);
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(composition);
    if (!composite)
        engine::RaiseError(E_POINTER, IID_ICompositeImage);
    // Attach and BindHoles change the composition itself, not a copy. Both holder arguments are
    // the same object, so the choice made for each hole is always that one.
    packsbinding::Attach(composite.Get(), kPlateHolderName, holder.Get());
    packsbinding::BindHoles(composition.Get(), holder.Get(), holder.Get(),
                            [](IImage*, IHolderImage* first, IHolderImage*) { return first; });
    return composition;
}
