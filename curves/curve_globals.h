// The curve family's global objects: each thread has one analytics facade, one default yield
// curve object and one curve manager, reached without creating anything. They are the
// registry's instances, so the manager here is the one cGKVL.YCFact and cKVL.YC hand out and
// the one swap pricing uses.
//
//   kvfin::GlobalYCRVMGR()->AddYcrvfromXML("USD", xml);
//   double df = kvfin::GlobalYCRVMGR()->GetCrv("USD")->GetCrvDfstdArray()(2, 2);
#pragma once

#include "core/object.h"

namespace kvfin {

class cFCInterface;
class cPQYCRV;
class cYCRVMGR;

// This thread's analytics facade (initialised on first use).
Ref<cFCInterface> GlobalFCInterface();
// This thread's default yield curve object (a curve nobody caches unless a caller does).
Ref<cPQYCRV> GlobalPQYCRV();
// This thread's yield curve manager.
Ref<cYCRVMGR> GlobalYCRVMGR();

}  // namespace kvfin
