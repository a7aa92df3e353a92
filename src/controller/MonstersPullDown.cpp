/*
 * Builds a window shade with a grid of monsters, parks it above the screen and slides it down and
 * up on demand. Cells take touches once the shade has arrived, and a touch on a met monster opens
 * a card over the grid. Leaving stops the cells before the shade moves, and clean tears everything
 * down for good. scope_ owns the slides and the voice timer, so clearing it calls off whatever is
 * pending, while down_, popup_ and cleaned_ decide which callbacks and touches still count.
 */
#include "controller/MonstersPullDown.hpp"

#include <cmath>
#include <utility>

#include "framework/core/AppError.hpp"
#include "framework/core/Data.hpp"
#include "framework/display/Display.hpp"
#include "framework/display/DisplayMethods.hpp"
#include "framework/display/Transition.hpp"
#include "framework/util/Audio.hpp"
#include "framework/util/Loop.hpp"
#include "helpers/View.hpp"
#include "model/Monsters.hpp"
#include "platform/Easing.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Stage.hpp"
#include "platform/Timers.hpp"
#include "view/BlockView.hpp"
#include "view/PictureParts.hpp"
#include "view/menu/MenuBlockView.hpp"
#include "view/menu/MenuText.hpp"

namespace iq {

namespace {

using platform::Prop;

constexpr const char* PULL_SOUND = "sfx/pulldown.mp3";

}  // namespace

std::shared_ptr<MonstersPullDown> MonstersPullDown::make(App& app) {
    auto shade = std::make_shared<MonstersPullDown>(app);
    app.get<DisplayMethods>().set(shade);
    shade->build();
    return shade;
}

// The layout's table is ignored: the shade finds its own size and place from the screen.
platform::DisplayPtr MonstersPullDown::fromLayout(App& app, const Table&) { return make(app); }

void MonstersPullDown::registerClass(View& view) { view.registerClass(CLASS_NAME, &fromLayout); }

bool MonstersPullDown::met(App& app, const std::string& kind) {
    const MonsterEntry* entry = Monsters::find(kind);
    if (!entry) return false;
    Data& data = app.data();
    const double completed = data.get("completedRound").asNumber(1);
    // Until hudShown is set, the completed round counts one less. With completedRound at 5 a
    // monster needing 4 rounds is met and one needing 5 is not; once the flag is set, both are. An
    // unknown kind is never met.
    const double threshold = completed - (data.get("hudShown").truthy() ? 0 : 1);
    return entry->roundsBefore() <= threshold;
}

void MonstersPullDown::build() {
    Display& d = Display::of(app_);
    const ScreenMetrics& m = d.metrics();
    // The title moves up by 0.3 of this value, the grid and the subtitle by 0.1, so the spacing
    // adapts where the screen's bottom edge and its height differ.
    const double below = m.screenBottom - m.screenHeight;

    backdrop_ = WindowShadeView::make(app_, false);
    backdrop_->x = 0;
    backdrop_->y = 0;
    // The middle of the backdrop in the shade's own coordinates; the title, grid and subtitle are
    // all centred on it.
    const double half = backdrop_->backdrop()->contentBounds().w / 2;

    auto title = d.newText(nullptr, translate(app_, "Monsters"), half, 0,
                           storeFont(app_, "handFont"), 60, "tc");
    title->setTextColor(0, 38, 76);
    if (picture::contentWidth(*title) > 0.8 * m.screenWidth)
        picture::fitWidth(*title, 0.8 * m.screenWidth);
    title->setY(m.screenBottom * 0.065 - below * 0.3);
    title_ = title;

    auto subtitle = d.newText(nullptr, "(" + translate(app_, "select a monster") + ")", half,
                              m.screenBottom * 0.735 - below * 0.1, storeFont(app_, "medFont"),
                              12, "tc");
    subtitle->setTextColor(0, 38, 76);
    subtitle_ = subtitle;

    const auto layout = GridHelper::make({0, 0, GRID_SIZE, GRID_SIZE}, 4, 4, 92, 60);
    // Without a layout there are no cell positions, so building stops here.
    if (!layout) throw AppError("MonstersPullDown: the grid does not fit");
    grid_ = d.newGroup();
    for (const MonsterEntry& entry : Monsters::entries()) {
        Cell cell = makeCell(std::string(entry.kind), entry.hits);
        const double cx = layout->x(entry.galleryColumn()), cy = layout->y(entry.galleryRow());
        cell.view->x = cx;
        cell.view->y = cy;
        grid_->insert(cell.view);
        // The idle animation was set up in makeCell before the picture had its place, so it has to
        // be told where the cell ended up.
        if (cell.idle) cell.idle->adjustPos(cx, cy);
        cells_.push_back(std::move(cell));
    }
    // Set after the last cell is in, since the centre depends on the whole content. onCell uses
    // this stored point again to place its card.
    grid_->setReferencePoint(platform::Anchor::Center);
    grid_->x = half;
    grid_->y = m.screenBottom * 0.47 - below * 0.1;

    for (const platform::DisplayPtr& part :
         {platform::DisplayPtr(backdrop_), title_, platform::DisplayPtr(grid_), subtitle_})
        insert(part);
    setReferencePoint(platform::Anchor::TopCenter);
    x = m.centerX;
    // With the anchor at the top, the lower edge comes to screenTop + PEEK, so a strip of that
    // height hangs into view while the shade is up.
    y = m.screenTop - contentBounds().h + PEEK;
}

MonstersPullDown::Cell MonstersPullDown::makeCell(const std::string& kind, int hits) {
    Cell cell;
    cell.name = kind;
    cell.hits = hits;
    // Decided once, when the shade is built; a monster met later shows up in a newly made shade.
    cell.unlocked = met(app_, kind);
    if (cell.unlocked) {
        auto picture = app_.getOrMake<BlockView>().make(kind);
        cell.idle = MonstersAnimation::add(app_, picture, kind);
        // The step is added to the scale the picture came with, not multiplied: a picture at 1
        // goes to 1 + MET_SCALE_UP.
        picture->xScale += MET_SCALE_UP;
        picture->yScale += MET_SCALE_UP;
        cell.view = picture;
    } else {
        // An unmet monster gets the question block and no idle animation, so cell.idle stays empty
        // and later steps must check it.
        auto question = MenuBlockView::make(app_, "Question");
        question->xScale -= UNMET_SCALE_DOWN;
        question->yScale -= UNMET_SCALE_DOWN;
        cell.view = question;
    }
    cell.view->setReferencePoint(platform::Anchor::Center);
    cell.view->props.set("type", Value("monster"));
    cell.view->props.set("name", Value(kind));
    cell.view->props.set("hits", Value(static_cast<double>(hits)));
    cell.view->props.set("unlocked", Value(cell.unlocked));
    return cell;
}

void MonstersPullDown::animateIn(std::function<void()> onDone) {
    if (cleaned_) return;
    Audio& audio = Audio::of(app_);
    audio.playSFX(PULL_SOUND);
    // Set as the slide starts, so that animateOut can take it back and the completion below can
    // tell the shade was sent up meanwhile.
    down_ = true;
    const ScreenMetrics& m = Display::of(app_).metrics();
    platform::TweenParams p;
    p.time = IN_MS;
    p.easing = platform::easing::inOutQuad;
    p.set(Prop::Y, m.screenTop);
    std::weak_ptr<MonstersPullDown> weak =
        std::static_pointer_cast<MonstersPullDown>(shared_from_this());
    p.onComplete = [weak, onDone = std::move(onDone)](const platform::DisplayPtr&) {
        auto self = weak.lock();
        if (!self || self->cleaned_ || !self->down_) return;
        self->listen();
        if (onDone) onDone();
    };
    Transition::of(app_).to(scope_, shared_from_this(), p);
    auto voice = app_.engine().timers().performWithDelay(VOICE_AT_MS, [weak](const platform::TimerEvent&) {
        auto self = weak.lock();
        if (!self || self->cleaned_) return;
        const auto n = self->app_.engine().random().range(1, 4);
        // The number picks the file: a draw of 3 plays sfx/monsters3.mp3.
        Audio::of(self->app_).playSFX("sfx/monsters" + std::to_string(n) + ".mp3",
                                       SfxOptions{.duck = true});
    });
    // Ties the voice to the shade's scope, so sending the shade up early also silences a voice
    // that has not begun.
    scope_.track(voice);
}

void MonstersPullDown::listen() {
    std::weak_ptr<MonstersPullDown> weak =
        std::static_pointer_cast<MonstersPullDown>(shared_from_this());
    Loop& loop = app_.loop();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        Cell& cell = cells_[i];
        // Cells that already have a listener are skipped, so calling this twice neither doubles
        // the touches nor adds the idle loop again.
        if (cell.touch) continue;
        // Captures the index and a weak pointer, not the cell itself, so the listener does not
        // keep the shade alive.
        cell.touch = cell.view->addTouchListener([weak, i](const platform::TouchEvent& e) {
            auto self = weak.lock();
            return self ? self->onCell(i, e) : true;
        });
        if (cell.idle) loop.add(cell.idle->loop, LOOP_GROUP);
    }
}

bool MonstersPullDown::onCell(std::size_t index, const platform::TouchEvent& e) {
    // One card at a time. Touches are reported as handled even when nothing opens, such as on an
    // unmet monster.
    if (e.phase != platform::TouchPhase::Began || popup_ || !down_ || cleaned_) return true;
    const Cell& cell = cells_.at(index);
    if (!cell.unlocked) return true;
    std::weak_ptr<MonstersPullDown> weak =
        std::static_pointer_cast<MonstersPullDown>(shared_from_this());
    // The card calls this when it closes; until popup_ is false again no other monster can be
    // opened.
    auto card = MonsterPopup::make(app_, cell.name, cell.hits, [weak] {
        if (auto self = weak.lock()) {
            self->popup_ = false;
            self->card_.reset();
        }
    });
    // The grid's centre is the point it was anchored on when it was laid out; its bounds move
    // with the idle pictures (letters rising, clips playing) and would carry the card along.
    const platform::Point c = grid_->localToContent(grid_->xReference, grid_->yReference);
    card->x = c.x;
    card->y = c.y;
    // The card is a child of the stage and not of the shade, so it does not move or vanish with
    // it; animateOut and clean have to deal with it themselves.
    app_.engine().stage().root()->insert(card);
    card_ = card;
    popup_ = true;
    card->animateIn();
    return true;
}

void MonstersPullDown::stopCells() {
    for (Cell& cell : cells_) {
        if (cell.touch) cell.view->removeTouchListener(cell.touch);
        // Zero marks the cell as not listening, which lets a later animateIn attach it again.
        cell.touch = 0;
    }
    app_.loop().kill(LOOP_GROUP);
}

void MonstersPullDown::animateOut(std::function<void()> onDone) {
    if (cleaned_) return;
    Audio::of(app_).playSFX(PULL_SOUND);
    stopCells();
    down_ = false;
    // Must come before the new slides, which go into the same scope and would be cancelled with
    // the old ones.
    scope_.clear();
    const ScreenMetrics& m = Display::of(app_).metrics();
    platform::TweenParams p;
    p.time = OUT_MS;
    p.easing = platform::easing::inOutQuad;
    // Leaves out PEEK, so no strip remains: a shade 400 high with screenTop at 0 goes to y = -400.
    p.set(Prop::Y, m.screenTop - contentBounds().h);
    Transition& tr = Transition::of(app_);
    // Started before onComplete is filled in, so the card's slide carries no callback and onDone
    // runs for the shade's slide alone.
    if (card_) tr.to(scope_, card_, p);
    std::weak_ptr<MonstersPullDown> weak =
        std::static_pointer_cast<MonstersPullDown>(shared_from_this());
    p.onComplete = [weak, onDone = std::move(onDone)](const platform::DisplayPtr&) {
        if (!weak.lock()) return;
        if (onDone) onDone();
    };
    tr.to(scope_, shared_from_this(), p);
}

void MonstersPullDown::clean() {
    if (cleaned_) return;
    stopCells();
    // Set before the card is cleaned and the shade removed, so a call that comes back in from
    // there returns at once.
    cleaned_ = true;
    down_ = false;
    scope_.clear();
    // Taken out of the member first: the card's closing callback resets card_, and the local
    // pointer keeps the card alive through its own clean.
    if (auto card = std::exchange(card_, nullptr)) card->clean();
    popup_ = false;
    // clean may be called from one of the shade's own callbacks, so a reference is handed to the
    // engine before the shade leaves its parent.
    app_.engine().releaseLater(shared_from_this());
    removeSelf();
}

}  // namespace iq
