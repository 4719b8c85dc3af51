// The other file of SelectorLinkageTest.cpp: a class of the same name, with a method of the same
// name and type, in this file's unnamed namespace.
#include "core/Object.h"

namespace {

class Receiver : public core::Object {
public:
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Object::selectorTable(), {
            {core::sel("answer"), core::method<&Receiver::answer>()},
        });
        return table;
    }

private:
    std::string answer() { return "the other file"; }
};

}  // namespace

core::Value askTheOtherFilesReceiver(core::Selector s) { return core::make<Receiver>()->perform(s); }
