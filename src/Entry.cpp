/*
 * Brings an App up to the point where scenes can run, each step leaving what a later one reads.
 * runEntry first records the build constants, then loads the framework modules, the display and
 * the plug-ins. The layout constants come next because they need the display's metrics, and the
 * social network's set-up in turn reads constants written there. One defaults table runs through
 * the whole sequence: it is declared at the top, gains the font records near the end and is
 * applied in the last step. Analytics starts separately, through startAnalytics.
 */
#include "Entry.hpp"

#include <algorithm>

#include "config.hpp"
#include "framework/core/Comm.hpp"
#include "framework/core/Constants.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/Fonts.hpp"
#include "model/FontFiles.hpp"
#include "model/Translations.hpp"
#include "platform/Engine.hpp"
#include "platform/Native.hpp"
#include "platform/NativePanels.hpp"
#include "platform/Settings.hpp"
#include "platform/SystemInfo.hpp"
#include "plugin/FacebookConnect/FacebookConnect.hpp"
#include "plugin/Flurry/Flurry.hpp"
#include "plugin/Leaderboard/Leaderboard.hpp"
#include "view/BlockView.hpp"

namespace iq {

namespace {

constexpr double VERSION = 1.1;
// LifecycleHandler::start reads this back from the constant table as the highest episode a start
// can open on.
constexpr double EPISODE_LIMIT = 4;
constexpr const char* MAKER_NAME = "Zumora";
constexpr const char* PRODUCT_NAME = "Inkquake";

// Runs before any framework module or plug-in is loaded by the entry, so the constants set here
// are already in the table when those load.
void setBuildConstants(App& app, const Edition& edition) {
    ConstantTable& c = app.constants();
    c.set("NOOK", Value(edition.nook));
    c.set("AMAZON", Value(edition.amazon));
    c.set("VERSION", Value(VERSION));
    c.set("EPISODE_LIMIT", Value(EPISODE_LIMIT));
    // Every device reads the Android assets; the other platform fields stay as detected.
    PlatformRecord& platform = app.platform().record();
    platform.android = true;
    // Must come after the android flag is set: with it, baseDirectory answers "android/" or
    // "amazon/" and never reaches its iPad and iPhone folders. A value already in the table is
    // kept, because giving a constant a second value is an error that runEntry does not catch.
    if (!c.has("BASE_DIRECTORY")) c.set("BASE_DIRECTORY", Value(baseDirectory(platform, edition)));
}

// Works in two passes: first every available source is made known under its name, then the names
// in pluginOrder() are loaded one by one. The load order therefore does not depend on the order of
// `available`. An available plug-in whose name is missing from pluginOrder() is provided but not
// loaded here, so a new plug-in needs an entry in both places.
void loadPlugins(App& app, const std::vector<PluginEntry>& available) {
    for (const auto& entry : available) app.providePlugin(entry.name, entry.source);
    for (const auto& name : pluginOrder()) {
        bool present = std::any_of(available.begin(), available.end(),
                                   [&](const PluginEntry& e) { return e.name == name; });
        if (!present) {
            app.comm().alert("PLUGIN:: " + name + " is not part of this build");
            continue;
        }
        Value params;
        // Objectives is the one plug-in given parameters; the others receive an empty Value.
        if (name == "Objectives")
            params = Value(Table::record({{"model", Value("model/objectives")},
                                          {"json", Value(true)},
                                          {"translations", Value(std::string(Translations::MODULE_NAME))}}));
        app.plugin(name, params);
    }
}

// Needs the Display to be loaded, since the screen width that GameConstants::fill works from comes
// from its metrics. It also has to run before initSocialNetwork, which reads HD and
// FACEBOOK_APP_ID from the table.
void setLayoutConstants(App& app, const Edition& edition) {
    ConstantTable& c = app.constants();
    const ScreenMetrics& m = app.get<Display>().metrics();
    const GameConstants& k = GameConstants::fill(app, m.screenWidth);
    // The same constants by name in `_C`, for whatever looks them up by name.
    c.set("PACKAGE", Value("com.zumora.controller."));
    c.set("MENUBLOCKPADDING", Value(k.menu.blockPadding));
    c.set("MENUTEXTSIZETITLE", Value(k.menu.titleSize));
    c.set("MENUTEXTSIZESUBTITLE", Value(k.menu.subtitleSize));
    c.set("MENUTEXTSIZEARROW", Value(k.menu.arrowSize));
    c.set("MENUTEXTSIZEBUTTON", Value(k.menu.buttonSize));
    c.set("MENUTEXTSIZEHOWTO", Value(k.menu.howToSize));
    c.set("HUDHEIGHT", Value(k.hudHeight));
    c.set("BLOCKWIDTH", Value(BlockView::BLOCK_WIDTH));
    c.set("SFX_CHANNEL", Value(k.channels.sfx));
    c.set("BEAM_CHANNEL", Value(k.channels.beam));
    c.set("ACID_CHANNEL", Value(k.channels.acid));
    c.set("BOMB_CHANNEL", Value(k.channels.bomb));
    c.set("SHOCK_CHANNEL", Value(k.channels.shock));

    const PlatformRecord& p = app.platform().record();
    const platform::Settings& s = app.engine().settings();
    // HD covers the two store editions as well as the iPad, so it is not a test for an iPad. A
    // Nook build off iOS, for example, gets HD true, no APP_ID at all, the site as its share
    // address and the Facebook id from "social.appIdHD".
    bool hd = p.isIpad() || edition.nook || edition.amazon;
    c.set("HD", Value(hd));
    c.set("SOCIAL_FACEBOOK_URL", Value(s.text("social.facebookPage")));
    c.set("SOCIAL_TWITTER_URL", Value(s.text("social.twitterPage")));
    if (p.ios) {
        // The choice here follows the device and not HD, unlike the Facebook id below. Code that
        // reads APP_ID has to expect it to be unset off iOS.
        c.set("APP_ID", Value(s.text(p.isIpad() ? "store.appIdPad" : "store.appIdPhone")));
        c.set("SOCIAL_SHARE_URL", Value(s.text("store.giftPage")));
    } else {
        c.set("SOCIAL_SHARE_URL", Value(s.site()));
    }
    c.set("FACEBOOK_APP_ID", Value(s.text(hd ? "social.appIdHD" : "social.appId")));
}

// Operations of a loaded plug-in's interface are reached through the registry; a build
// without the plug-in skips them.
template <class T>
std::shared_ptr<T> loadedPlugin(App& app) {
    // Callers test the pointer before using it, because loadPlugins passes over plug-ins the build
    // does not carry.
    return app.registry().get(T::GLOBAL_NAME).template as<T>();
}

// Relies on setLayoutConstants having run. The product name follows the HD constant, giving
// "Inkquake HD" on an iPad or in a store edition and "Inkquake" elsewhere.
void initSocialNetwork(App& app) {
    auto social = loadedPlugin<FacebookConnect>(app);
    if (!social) return;
    ConstantTable& c = app.constants();
    std::string product = PRODUCT_NAME;
    if (c.get("HD").asBool()) product += " HD";
    social->init(c.get("FACEBOOK_APP_ID").asText(), app.engine().settings().site(), MAKER_NAME,
                 product);
}

void initGameNetwork(App& app) {
    if (auto network = loadedPlugin<Leaderboard>(app)) network->initWithModel(Leaderboards::MODULE_NAME);
}

// Registers the three fonts and puts their records in the defaults table beside the player's
// settings. `defaults` is the table runEntry declared, so this must happen before applyDefaults.
void registerFonts(App& app, Table& defaults) {
    Fonts& fonts = Fonts::of(app);
    FontRecord hand = fonts.init("CasinoHand", "casinoHand", 0, 2);
    FontRecord black = fonts.init("PFDinDisplayPro-Black", "dinBlack", 0, 4);
    FontRecord medium = fonts.init("PFDinDisplayPro-Medium", "din", 0, 4);
    defaults.set("handFont", hand.toValue());
    defaults.set("blackFont", black.toValue());
    defaults.set("medFont", medium.toValue());
}

}  // namespace

const std::vector<std::string>& pluginOrder() {
    static const std::vector<std::string> order{"FacebookConnect", "Leaderboard",
                                                "TextDropShadow",  "Text",
                                                "Objectives",      "Flurry"};
    return order;
}

// Makes a new table on each call, so a caller may add to it, as registerFonts does, without
// changing what the next caller gets. The two loops include both ends and write five keys each,
// bestScore0 to bestScore4 and stars0 to stars4. The fanPrompt count starts at 0 and is advanced
// by LifecycleHandler.
TablePtr declaredDefaults() {
    TablePtr d = Table::make();
    d->set("music", Value(true));
    d->set("sfx", Value(true));
    d->set("language", Value("en"));
    for (int i = 0; i <= 4; ++i) d->set("bestScore" + std::to_string(i), Value(0));
    for (int i = 0; i <= 4; ++i) d->set("stars" + std::to_string(i), Value(0));
    d->set("completedRound", Value(1));
    d->set("multiplier", Value(10));
    d->set("first", Value(true));
    d->set("feverShown", Value(false));
    d->set("hudShown", Value(false));
    d->set("ratePrompt", Value(1));
    d->set("fanPrompt", Value(0));
    return d;
}

std::string baseDirectory(const PlatformRecord& platform, const Edition& edition) {
    // The two store editions share one folder, so either flag alone is enough for "amazon/".
    if (platform.android) return edition.nook || edition.amazon ? "amazon/" : "android/";
    return platform.isIpad() ? "iPad/" : "iPhone/";
}

// The android flag is not consulted, because setBuildConstants turns it on for every device and it
// no longer tells them apart. The iOS tests come first, so an edition flag has no effect there;
// off iOS, a build with both flags set gets the Amazon key.
std::string analyticsKey(const PlatformRecord& platform, const Edition& edition,
                         const platform::Settings& settings) {
    const char* key = "analytics.keyOther";
    if (platform.ios && platform.isIpad())
        key = "analytics.keyPad";
    else if (platform.ios)
        key = "analytics.keyPhone";
    else if (edition.amazon)
        key = "analytics.keyAmazon";
    else if (edition.nook)
        key = "analytics.keyNook";
    return settings.text(key);
}

void runEntry(App& app, const std::vector<PluginEntry>& available, const Edition& edition) {
    platform::SystemInfo& system = app.engine().system();
    system.setStatusBarHidden(true);
    system.setIdleTimer(false);

    TablePtr defaults = declaredDefaults();
    app.data().setDefaults(defaults);

    // The registry itself (with the core group) is the App; `unrequire` is one of its
    // operations, so both are in place here.
    setBuildConstants(app, edition);

    app.extend({"Fonts", "Inventory", "Loop", "Audio", "Print"});
    // The interface-language table, kept in the registry under its name for the plug-ins.
    Translations::of(app);
    // The faces behind the font names, and the language that texts of digits alone follow.
    Fonts& fonts = app.get<Fonts>();
    fonts.setFaces(gameFontFaces());
    // The language is looked up on each call, not captured as a value, so a later change of
    // language is followed. The lambda holds a reference to the App, which must outlive its use.
    fonts.setLanguageSource([&app] { return Translations::of(app).language(); });
    // The platform's dialogs draw in the same faces: titles and buttons in the black font,
    // messages in the medium one.
    app.engine().native().panels().setFaceChooser(
        [picker = fonts.picker()](std::string_view text, platform::PanelText kind) {
            const std::string_view font =
                kind == platform::PanelText::Message ? FONT_MEDIUM : FONT_BLACK;
            return picker->filesFor(font, text);
        });
    app.extend("display");

    loadPlugins(app, available);

    setLayoutConstants(app, edition);
    initSocialNetwork(app);
    registerFonts(app, *defaults);
    initGameNetwork(app);

    // Stays last: by now registerFonts has added its three records to the table.
    app.data().applyDefaults();
}

void startAnalytics(App& app, const Edition& edition) {
    if (auto analytics = loadedPlugin<Flurry>(app))
        analytics->init(analyticsKey(app.platform().record(), edition, app.engine().settings()));
}

}  // namespace iq
