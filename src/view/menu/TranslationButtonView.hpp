// The look of a language button of the options screen: the language's flag, 44 points wide,
// over its highlight (hidden at first).
#pragma once

#include <memory>
#include <string>

#include "framework/u.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"

namespace iq {

class TranslationButtonView : public platform::Group {
public:
    static constexpr double FLAG_WIDTH = 44;

    // The flag of a language code ("en", "ja" ...): the sheet's "<code>Flag" still. Throws
    // AppError when the sheet lacks it.
    static std::shared_ptr<TranslationButtonView> make(App& app, const std::string& code);

    std::shared_ptr<platform::Image> highlight, flag;

protected:
    void build(App& app, const std::string& code);
};

}  // namespace iq
