/*
 * Registers the component's one field, polygonOutline, as a named setting.
 */
#include "designer/BlendPolygon.h"

namespace rc {

void BlendPolygon::Settings(SettingList<BlendPolygon>& s) {
    s.Add("polygonOutline", &BlendPolygon::polygonOutline);
}

}  // namespace rc
