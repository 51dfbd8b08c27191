// The terminal of the scriptable command line, where no screen is shown and
// no dialog may run: what is shown goes nowhere, and asking for a key is a
// fault of the caller.

#include "platform/terminal.h"

#include <stdexcept>

namespace zentrav {

namespace {

class NullTerminal : public Terminal {
public:
    void show(const Screen&) override {}
    int readKey() override {
        throw std::logic_error("a key was asked for where no terminal is used");
    }
    void discardTypedKeys() override {}
};

} // namespace

std::unique_ptr<Terminal> makeNullTerminal() {
    return std::make_unique<NullTerminal>();
}

} // namespace zentrav
