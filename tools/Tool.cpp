/*
 * Maps tool codes to borrowed Tool pointers, filled by static ToolRegistration objects and read
 * through ToolFor, and holds one selection layer beside them.
 */
#include "tools/Tool.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {
// Function-local so that registrations from other files' static initialisers
// find it constructed whatever the initialisation order.
std::map<int, const Tool*>& Registry() {
    static std::map<int, const Tool*> registry;
    return registry;
}
// Constant-initialised, so no later initialiser can reset a layer registered during static
// start-up.
const SelectionLayer* selectionLayer = nullptr;
}  // namespace

const Tool* ToolFor(int code) {
    auto it = Registry().find(code);
    return it == Registry().end() ? nullptr : it->second;
}

void RegisterTool(int code, const Tool* tool) {
    if (!Registry().emplace(code, tool).second) {
        std::fprintf(stderr, "tool code %d registered twice\n", code);
        std::abort();
    }
}

// Erasing an unknown code does nothing; the tool itself is not deleted.
void UnregisterTool(int code) { Registry().erase(code); }

ToolRegistration::ToolRegistration(std::initializer_list<int> codes, const Tool* tool) {
    for (int code : codes) RegisterTool(code, tool);
}

// A later call replaces the earlier layer.
void RegisterSelectionLayer(const SelectionLayer* layer) { selectionLayer = layer; }
const SelectionLayer* TheSelectionLayer() { return selectionLayer; }
