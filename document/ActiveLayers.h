#pragma once
// The active-layer set of a document state: view state that is carried, copied,
// compared and reset.

#include <algorithm>
#include <vector>

namespace Ombri {
namespace Document {

struct ActiveLayers {
    std::vector<unsigned> ids;
    int focus = 0;        // not 0 while the active layer's mask is the edit target
    bool flag = false;
    std::vector<unsigned> secondIds;

    void Clear()
    {
        ids.clear();
        focus = 0;
        flag = false;
        secondIds.clear();
    }
    void SetSingleActiveLayer(unsigned id)
    {
        focus = 0;
        flag = false;
        secondIds.clear();
        ids.clear();
        if (id != 0)
            ids.push_back(id);
    }
    bool ExistLayer(unsigned id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
    bool operator==(const ActiveLayers& o) const
    {
        return focus == o.focus && flag == o.flag && ids == o.ids && secondIds == o.secondIds;
    }
    bool operator!=(const ActiveLayers& o) const { return !(*this == o); }
};

} // namespace Document
} // namespace Ombri
