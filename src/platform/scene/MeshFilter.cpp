/*
 * Lists the filter's mesh pointer as a setting called "mesh".
 */
#include "platform/scene/MeshFilter.h"

namespace rc {

void MeshFilter::Settings(SettingList<MeshFilter>& s) {
    s.Add("mesh", &MeshFilter::mesh);
}

}  // namespace rc
