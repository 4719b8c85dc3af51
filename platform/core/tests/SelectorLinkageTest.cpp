// Two files of one program may each keep a helper class of the same name in their unnamed
// namespace; each class's selectors reach its own methods. The other class is in
// SelectorLinkageOtherFile.cpp.
#include <gtest/gtest.h>

#include "core/Object.h"

core::Value askTheOtherFilesReceiver(core::Selector s);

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
    int answer() { return 1; }
};

TEST(Selector, SameNamedClassesOfTwoFilesEachAnswerWithTheirOwnMethod) {
    auto here = core::make<Receiver>();
    EXPECT_EQ(here->perform(core::sel("answer")), core::Value(1));
    EXPECT_EQ(askTheOtherFilesReceiver(core::sel("answer")), core::Value("the other file"));
}

}  // namespace
