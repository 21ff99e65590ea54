/*
 * Simulates an ad SDK with one time-ordered queue of callbacks. Load and show requests record
 * themselves, check that the SDK is ready, settle their outcome at once from a script or a seeded
 * draw, and queue the event that reports it; BeginFrame later moves the clock on and runs what has
 * come due. A key must be set and InitializeSdk's event delivered before banners, loads or shows
 * have any effect. Interstitials and rewarded adverts keep separate slots, which go from idle
 * through loading and ready to showing, but share one screen, so a second show fails until the
 * first advert's hidden event has run.
 */
#include "platform/adsdk/AdSandbox.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/adsdk/ConfigSecret.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {

// Absorbs rounding when summed delays are compared with the clock. BeginFrame, CloseAdvert and
// CoverCard share it, so they agree on whether a moment has been reached.
constexpr double kTimeEpsilon = 1e-9;

AdSandboxProfile Always() {
    AdSandboxProfile p;
    p.name = "always";
    p.initDelay = 0.5;
    p.fillRate = 1;
    p.loadLatency = 0.5;
    // LoadTime adds this times a random draw to the base latency, so a draw of 0.5 gives a load of
    // 0.75 s.
    p.loadLatencyJitter = 0.5;
    p.displayFailureRate = 0;
    p.watchRate = 1;
    p.clickRate = 0;
    return p;
}

AdSandboxProfile Never() {
    AdSandboxProfile p;
    p.name = "never";
    // At 0, Chance refuses without drawing, so an unscripted load of a well-formed id fails.
    // NextLoad takes scripted results first, and those can still fill.
    p.fillRate = 0;
    return p;
}

AdSandboxProfile Flaky() {
    AdSandboxProfile p;
    p.name = "flaky";
    p.initDelay = 2;
    p.fillRate = 0.5;
    p.loadLatency = 0.5;
    p.loadLatencyJitter = 3;
    // NextLoad picks a position in this list, so repeating a code gives it more weight: kNoFill
    // holds two of the six places.
    p.failureCodes = {AdError::kNoFill,         AdError::kNoFill,    AdError::kNetworkError,
                      AdError::kNetworkTimeout, AdError::kNoNetwork, AdError::kInternalError};
    p.displayFailureRate = 0.2;
    p.watchRate = 0.6;
    p.clickRate = 0.1;
    p.bannerRefresh = 20;
    return p;
}

AdSandboxProfile CloseEarly() {
    // Starts from Always so that only the watching differs. A watch rate of 0 makes ShowRewardedAd
    // close the advert after closeEarlyAfter and schedule no reward, unless a scripted view says
    // otherwise.
    AdSandboxProfile p = Always();
    p.name = "close-early";
    p.watchRate = 0;
    return p;
}

// Returns string literals, so the pointer stays valid for the whole run. Codes without a case of
// their own, kInternalError among them, get the general message.
const char* MessageFor(int code) {
    switch (code) {
        case AdError::kNoFill:
            return "no advert to serve";
        case AdError::kNetworkError:
        case AdError::kNoNetwork:
            return "the network request failed";
        case AdError::kNetworkTimeout:
            return "the network request timed out";
        case AdError::kFullscreenAdAlreadyShowing:
            return "another full-screen advert is on screen";
        case AdError::kFullscreenAdNotReady:
            return "no advert is ready";
        case AdError::kAdDisplayFailed:
            return "the advert failed to display";
        default:
            return "the SDK failed";
    }
}

AdError ErrorOf(int code) {
    return AdError{code, MessageFor(code)};
}

// The advert's card: its face in the middle, the close button in the top-right corner, both kept inside
// small screens.
void LayOut(ScreenCover::Card& card, int screenWidth, int screenHeight) {
    // A zero or negative screen size counts as one pixel, which keeps the sizes below from turning
    // negative.
    const float w = static_cast<float>(std::max(screenWidth, 1)),
                h = static_cast<float>(std::max(screenHeight, 1));
    // The margin is 2% of the shorter side, at most 16: a 1280x720 screen gives 14.4, a 320x200
    // screen gives 4.
    const float margin = std::min(16.0f, std::min(w, h) * 0.02f);
    const float closeWidth = std::min(128.0f, w * 0.3f), closeHeight = std::min(56.0f, h * 0.15f);
    card.close = {w - margin - closeWidth, margin, closeWidth, closeHeight};
    const float faceWidth = std::min(640.0f, w - 2 * margin);
    // Room for the button and a margin on either side of it is taken off both top and bottom,
    // because the face is centred vertically; this keeps the face clear of the button. On 320x200
    // the button is 30 high, so the face gets 200 - 2 * (8 + 30) = 124 and starts at y = 38, one
    // margin below the button's end at 34. Very low screens get a height of 0.
    const float faceHeight = std::max(0.0f, std::min(300.0f, h - 2 * (2 * margin + closeHeight)));
    card.panel = {(w - faceWidth) / 2, (h - faceHeight) / 2, faceWidth, faceHeight};
}

}  // namespace

// profile_ is declared before random_ and so is initialised first; the seed must be read from the
// member, since the parameter has been moved from. A run seed of 0 leaves the profile's own seed
// unchanged. Configure repeats this mix, and the two must stay the same for a run to repeat.
AdSandbox::AdSandbox(Profile profile, uint64_t runSeed)
    : profile_(std::move(profile)), random_(profile_.seed ^ (runSeed * 0x9E3779B97F4A7C15ULL)) {}

// An unknown name returns false and leaves out as it was. A name added here belongs in
// ProfileNames too, since the two lists are kept by hand.
bool AdSandbox::ParseProfile(std::string_view name, Profile& out) {
    if (name == "default")
        out = Profile{};
    else if (name == "always")
        out = Always();
    else if (name == "never")
        out = Never();
    else if (name == "flaky")
        out = Flaky();
    else if (name == "close-early")
        out = CloseEarly();
    else
        return false;
    return true;
}

const std::vector<std::string_view>& AdSandbox::ProfileNames() {
    // The views point at string literals and the vector is static, so callers may keep the
    // reference.
    static const std::vector<std::string_view> names = {"default", "always", "never", "flaky", "close-early"};
    return names;
}

AdSandbox& AdSandbox::Configure(Engine& engine, const Profile& profile) {
    // An installed sandbox is changed in place, so references to it and its listeners stay valid.
    // Its SDK state, banners, slots and queued events are kept; only the profile and the sequence
    // of draws start afresh. Callbacks already queued read the new profile where they consult it,
    // as the banner refresh does.
    if (AdSandbox* installed = engine.GetSystem<AdSandbox>()) {
        installed->profile_ = profile;
        installed->random_.Seed(profile.seed ^ (engine.options().seed * 0x9E3779B97F4A7C15ULL));
        return *installed;
    }
    return engine.AddSystem<AdSandbox>(profile, engine.options().seed);
}

AdSandbox& AdSandbox::Of(Engine& engine) {
    if (AdSandbox* installed = engine.GetSystem<AdSandbox>()) return *installed;
    return engine.AddSystem<AdSandbox>(Profile{}, engine.options().seed);
}

// Checks length and alphabet only. The ranges are spelled out so that the result doesn't depend on
// the locale.
bool AdSandbox::IsWellFormedSdkKey(std::string_view key) {
    return key.size() == kSdkKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
           });
}

// Uppercase hexadecimal digits are refused. NextLoad relies on this to turn a malformed id into a
// failed load.
bool AdSandbox::IsWellFormedAdUnitId(std::string_view id) {
    return id.size() == kAdUnitIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// ---- Bookkeeping -----------------------------------------------------------------------------------------

void AdSandbox::Record(std::string_view operation, std::string_view adUnitId) {
    // Operations record themselves before they check anything, so calls that are then refused or
    // ignored appear in the history as well.
    calls_.push_back({now_, std::string(operation), std::string(adUnitId)});
    if (calls_.size() > kCallHistory) calls_.pop_front();
}

// Counts only what the history still holds; calls pushed out after kCallHistory entries no longer
// count.
int AdSandbox::CountCalls(std::string_view operation) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.operation == operation; }));
}

bool AdSandbox::RequireReady(std::string_view operation) const {
    // After shutdown the refusal is silent; before initialisation it is logged.
    if (shutDown_) return false;
    if (init_ == InitState::Ready) return true;
    Log::Warning("AdSandbox: " + std::string(operation) + " before the SDK is initialised is ignored");
    return false;
}

void AdSandbox::Schedule(double delay, const char* event, std::function<void()> deliver, uint64_t advert) {
    // Delays count from the start of the current frame, as now_ moves only in BeginFrame. A
    // negative delay becomes 0, which makes the entry due at now_. nextOrder_ settles ties, so
    // events scheduled for the same moment are delivered in the order they were scheduled.
    pending_.push_back({now_ + std::max(0.0, delay), nextOrder_++, event, std::move(deliver), advert});
}

void AdSandbox::BeginFrame(Engine& engine) {
    if (shutDown_) return;
    now_ = engine.time.unscaledTime;
    // Only what was due when the frame began; events scheduled by handlers wait for a later frame.
    const auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                             [&](const Pending& p) { return p.due > now_ + kTimeEpsilon; });
    // The due entries move to a local vector because handlers may call Schedule, which appends to
    // pending_ and could reallocate it during the loop.
    std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    // Sorting by time first keeps the sequence right when one long frame covers several events:
    // with entries due at 1.0 and 0.5 and a clock at 2.0, the one at 0.5 runs first.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Pending& p : due) {
        // A handler may shut the sandbox down; the rest of this batch is no longer in pending_, so
        // clearing that wouldn't stop it.
        if (shutDown_) return;
        try {
            p.deliver();
        } catch (const std::exception& e) {
            Log::Error(std::string("AdSandbox: a handler of ") + p.event + " failed: " + e.what());
        } catch (...) {
            Log::Error(std::string("AdSandbox: a handler of ") + p.event + " failed");
        }
    }
}

// Drops queued events undelivered, including the hidden event of an advert on screen. From here on
// BeginFrame returns at once and RequireReady refuses.
void AdSandbox::Shutdown(Engine&) {
    shutDown_ = true;
    pending_.clear();
    onScreen_.reset();
}

// ---- Draws -----------------------------------------------------------------------------------------------

bool AdSandbox::Chance(double probability) {
    // Certain outcomes use up no random number, so a rate of 0 or 1 leaves the sequence for later
    // draws untouched.
    if (probability >= 1) return true;
    if (probability <= 0) return false;
    return random_.Value() < probability;
}

double AdSandbox::LoadTime() {
    // Without jitter nothing is drawn. With a latency of 0.5 and a jitter of 3, a draw of 0.5
    // gives 0.5 + 1.5 = 2 s.
    const double jitter = profile_.loadLatencyJitter > 0 ? profile_.loadLatencyJitter * random_.Value() : 0;
    return std::max(0.0, profile_.loadLatency) + jitter;
}

// Decides in a fixed order: a malformed id fails, then the script's next entry applies, then the
// fill rate is drawn. The first two cases leave the random sequence alone, and a malformed id
// doesn't use up a script entry.
std::optional<int> AdSandbox::NextLoad(AdSandboxScript& script, std::string_view adUnitId) {
    if (!IsWellFormedAdUnitId(adUnitId)) {
        // insert reports whether the id is new, so the warning appears once per id however often
        // it is loaded. The id is masked in the log.
        if (reportedBadIds_.insert(std::string(adUnitId)).second)
            Log::Warning("AdSandbox: ad unit id \"" + ConfigSecret::Mask(adUnitId) +
                         "\" is not well formed (expected 16 lowercase hexadecimal digits); its loads fail");
        return AdError::kInternalError;
    }
    if (!script.loads.empty()) {
        // An empty entry means that this load fills; a number is the error code it fails with.
        const std::optional<int> next = script.loads.front();
        script.loads.pop_front();
        return next;
    }
    if (Chance(profile_.fillRate)) return std::nullopt;
    if (profile_.failureCodes.empty()) return AdError::kNoFill;
    const int n = static_cast<int>(profile_.failureCodes.size());
    return profile_.failureCodes[static_cast<std::size_t>(random_.Range(0, n))];
}

// Returns true when the advert displays. Scripted entries hold that same meaning, while the
// profile's rate is the chance of failure, hence the negation.
bool AdSandbox::NextDisplay(AdSandboxScript& script) {
    if (!script.displays.empty()) {
        const bool next = script.displays.front();
        script.displays.pop_front();
        return next;
    }
    return !Chance(profile_.displayFailureRate);
}

// Returns true when the viewer stays for the reward. ShowRewardedAd asks only for the sandbox's
// own viewer, so interactive shows leave these script entries in place.
bool AdSandbox::NextView(AdSandboxScript& script) {
    if (!script.views.empty()) {
        const bool next = script.views.front();
        script.views.pop_front();
        return next;
    }
    return Chance(profile_.watchRate);
}

// Runs when a load is delivered, not when it is requested, so the numbers follow delivery order.
// Banners, interstitials and rewarded adverts share the counter, which starts at sandbox-1; failed
// loads use no number.
AdInfo AdSandbox::NewInfo(std::string_view adUnitId, const char* format) {
    return AdInfo{std::string(adUnitId), format, profile_.networkName,
                  "sandbox-" + std::to_string(++nextCreative_), profile_.revenue};
}

// ---- Initialisation --------------------------------------------------------------------------------------

void AdSandbox::SetSdkKey(std::string_view key) {
    Record("SetSdkKey");
    sdkKey_ = std::string(key);
}

void AdSandbox::InitializeSdk() {
    Record("InitializeSdk");
    if (shutDown_) return;
    if (sdkKey_.empty()) {
        // A build run without ad configuration (a developer's machine, a test) plays on without adverts.
        Log::Warning("AdSandbox: no SDK key is configured; the SDK stays uninitialised and no advert shows");
        return;
    }
    if (!IsWellFormedSdkKey(sdkKey_)) {
        Log::Error(
            "AdSandbox: the SDK key is not well formed (expected 86 letters, digits or "
            "underscores); "
            "the SDK stays uninitialised");
        return;
    }
    // A call while initialising is answered by the one event on its way; a call after it gets its own.
    if (init_ == InitState::Initialising) return;
    // Once ready, a repeated call gets its event with no delay and the state stays Ready, so
    // adverts keep working in the meantime.
    const double delay = init_ == InitState::Ready ? 0 : profile_.initDelay;
    if (init_ == InitState::Uninitialised) init_ = InitState::Initialising;
    Schedule(delay, "OnSdkInitializedEvent", [this] {
        // Set before the event is raised, so that a handler can create banners and load adverts
        // straight away.
        init_ = InitState::Ready;
        OnSdkInitializedEvent.Raise(SdkConfiguration{true, "US"});
    });
}

// ---- Banners ---------------------------------------------------------------------------------------------

void AdSandbox::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    Record("CreateBanner", adUnitId);
    if (!RequireReady("CreateBanner")) return;
    // A second creation changes nothing: the first position, colour and visibility stay, and no
    // second refresh cycle starts.
    if (banners_.contains(adUnitId)) {
        Log::Warning("AdSandbox: banner \"" + ConfigSecret::Mask(adUnitId) + "\" was created already");
        return;
    }
    Banner banner;
    banner.position = position;
    banners_.emplace(std::string(adUnitId), banner);
    // Loading starts at once and doesn't depend on visibility; the banner stays hidden until
    // ShowBanner.
    StartBannerLoad(std::string(adUnitId));
}

void AdSandbox::StartBannerLoad(const std::string& adUnitId) {
    // The outcome is drawn before the latency, both at request time. Swapping the two calls would
    // change which random number each gets, and with it every seeded run.
    const std::optional<int> error = NextLoad(profile_.bannerScript, adUnitId);
    const double latency = LoadTime();
    Schedule(latency, error ? "OnBannerAdLoadFailedEvent" : "OnBannerAdLoadedEvent", [this, adUnitId, error] {
        const auto it = banners_.find(adUnitId);
        if (it == banners_.end()) return;
        // The banner refreshes (or retries its failure) by itself, whatever its listeners do.
        if (profile_.bannerRefresh > 0)
            Schedule(profile_.bannerRefresh, "banner refresh",
                     [this, adUnitId] { StartBannerLoad(adUnitId); });
        if (error) {
            OnBannerAdLoadFailedEvent.Raise(adUnitId, ErrorOf(*error));
        } else {
            it->second.info = NewInfo(adUnitId, "BANNER");
            // Handlers get a copy, so the record they read can't change under them.
            const AdInfo info = it->second.info;
            OnBannerAdLoadedEvent.Raise(adUnitId, info);
        }
    });
}

void AdSandbox::SetBannerBackgroundColor(std::string_view adUnitId, Color color) {
    Record("SetBannerBackgroundColor", adUnitId);
    if (!RequireReady("SetBannerBackgroundColor")) return;
    if (auto it = banners_.find(adUnitId); it != banners_.end())
        it->second.background = color;
    else
        Log::Warning("AdSandbox: SetBannerBackgroundColor for a banner that was not created");
}

void AdSandbox::ShowBanner(std::string_view adUnitId) {
    Record("ShowBanner", adUnitId);
    if (!RequireReady("ShowBanner")) return;
    if (auto it = banners_.find(adUnitId); it != banners_.end())
        it->second.visible = true;
    else
        Log::Warning("AdSandbox: ShowBanner for a banner that was not created");
}

void AdSandbox::HideBanner(std::string_view adUnitId) {
    Record("HideBanner", adUnitId);
    if (!RequireReady("HideBanner")) return;
    if (auto it = banners_.find(adUnitId); it != banners_.end())
        it->second.visible = false;
    else
        Log::Warning("AdSandbox: HideBanner for a banner that was not created");
}

bool AdSandbox::IsBannerShowing(std::string_view adUnitId) const {
    const auto it = banners_.find(adUnitId);
    return it != banners_.end() && it->second.visible;
}

std::vector<AdSandbox::BannerView> AdSandbox::Banners() const {
    std::vector<BannerView> out;
    for (const auto& [id, banner] : banners_)
        out.push_back({banner.position, banner.background, banner.visible});
    return out;
}

std::optional<Color> AdSandbox::BannerBackgroundColor(std::string_view adUnitId) const {
    const auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return std::nullopt;
    return it->second.background;
}

std::optional<AdSandbox::BannerPosition> AdSandbox::BannerPositionOf(std::string_view adUnitId) const {
    const auto it = banners_.find(adUnitId);
    if (it == banners_.end()) return std::nullopt;
    return it->second.position;
}

// ---- Full-screen adverts ---------------------------------------------------------------------------------

bool AdSandbox::IsReady(const Slots& slots, std::string_view adUnitId) {
    const auto it = slots.find(adUnitId);
    return it != slots.end() && it->second.state == AdState::Ready;
}

// Shared by interstitials and rewarded adverts; the slots, script and events passed in tell them
// apart. The queued callback keeps references to the slots and events, which is sound because they
// are members of the sandbox that owns the queue. The id is copied, since the caller's view may
// not last until delivery.
void AdSandbox::Load(const char* operation, Slots& slots, std::string_view adUnitId, AdSandboxScript& script,
                     const char* format, AdEvent& loaded, LoadFailedEvent& failed, const char* loadedName,
                     const char* failedName) {
    Record(operation, adUnitId);
    if (!RequireReady(operation)) return;
    Fullscreen& slot = slots[std::string(adUnitId)];
    // A load in flight or an advert waiting to be shown: there is nothing new to fetch.
    if (slot.state != AdState::Idle) return;
    slot.state = AdState::Loading;
    const std::optional<int> error = NextLoad(script, adUnitId);
    const double latency = LoadTime();
    Schedule(latency, error ? failedName : loadedName,
             [this, &slots, &loaded, &failed, format, error, id = std::string(adUnitId)] {
                 Fullscreen& s = slots[id];
                 if (error) {
                     // The slot is freed before the event is raised, so a handler can retry by
                     // loading again at once; still marked Loading, it would have that request
                     // ignored.
                     s.state = AdState::Idle;
                     failed.Raise(id, ErrorOf(*error));
                 } else {
                     // Marked ready before the event is raised, so a handler can show the advert
                     // right away.
                     s.state = AdState::Ready;
                     s.info = NewInfo(id, format);
                     const AdInfo info = s.info;
                     loaded.Raise(id, info);
                 }
             });
}

// Checks run from the slot to the screen to the display draw, and a refused show doesn't use up a
// scripted display. On success the slot and the screen are both taken, and HideDelivery must run
// later to release them.
bool AdSandbox::BeginShow(Slots& slots, std::string_view adUnitId, AdSandboxScript& script,
                          DisplayFailedEvent& failed, const char* failedName) {
    const std::string id(adUnitId);
    auto fail = [&](int code, AdInfo info) {
        // Failures are queued, not raised here, so the caller's handler never runs inside its own
        // show call.
        Schedule(0, failedName, [&failed, id, code, info] { failed.Raise(id, ErrorOf(code), info); });
        return false;
    };
    const auto it = slots.find(adUnitId);
    if (it == slots.end() || it->second.state != AdState::Ready) {
        // There may be no advert to describe, so the info carries only the ad unit id.
        AdInfo none;
        none.adUnitIdentifier = id;
        return fail(AdError::kFullscreenAdNotReady, none);
    }
    // The refused advert stays ready and can be shown once the screen is free.
    if (fullscreenShowing_) return fail(AdError::kFullscreenAdAlreadyShowing, it->second.info);
    if (!NextDisplay(script)) {
        it->second.state = AdState::Idle;  // the advert is used up
        return fail(AdError::kAdDisplayFailed, it->second.info);
    }
    it->second.state = AdState::Showing;
    fullscreenShowing_ = true;
    return true;
}

void AdSandbox::LoadInterstitial(std::string_view adUnitId) {
    Load("LoadInterstitial", interstitials_, adUnitId, profile_.interstitialScript, "INTER",
         OnInterstitialLoadedEvent, OnInterstitialLoadFailedEvent, "OnInterstitialLoadedEvent",
         "OnInterstitialLoadFailedEvent");
}

bool AdSandbox::IsInterstitialReady(std::string_view adUnitId) const {
    return IsReady(interstitials_, adUnitId);
}

void AdSandbox::ShowInterstitial(std::string_view adUnitId, std::string_view, std::string_view) {
    Record("ShowInterstitial", adUnitId);
    if (!RequireReady("ShowInterstitial")) return;
    if (!BeginShow(interstitials_, adUnitId, profile_.interstitialScript,
                   OnInterstitialAdFailedToDisplayEvent, "OnInterstitialAdFailedToDisplayEvent"))
        return;
    const std::string id(adUnitId);
    // BeginShow succeeded, so the slot exists and this lookup doesn't create one.
    const AdInfo info = interstitials_[id].info;
    PutOnScreen(id, info, false);
    if (onScreen_->interactive) return;  // on screen until the person closes it
    Schedule(profile_.adDuration, "OnInterstitialHiddenEvent",
             HideDelivery(interstitials_, OnInterstitialHiddenEvent, id, info));
}

void AdSandbox::LoadRewardedAd(std::string_view adUnitId) {
    Load("LoadRewardedAd", rewarded_, adUnitId, profile_.rewardedScript, "REWARDED", OnRewardedAdLoadedEvent,
         OnRewardedAdLoadFailedEvent, "OnRewardedAdLoadedEvent", "OnRewardedAdLoadFailedEvent");
}

bool AdSandbox::IsRewardedAdReady(std::string_view adUnitId) const {
    return IsReady(rewarded_, adUnitId);
}

void AdSandbox::ShowRewardedAd(std::string_view adUnitId, std::string_view, std::string_view) {
    Record("ShowRewardedAd", adUnitId);
    if (!RequireReady("ShowRewardedAd")) return;
    if (!BeginShow(rewarded_, adUnitId, profile_.rewardedScript, OnRewardedAdFailedToDisplayEvent,
                   "OnRewardedAdFailedToDisplayEvent"))
        return;
    const std::string id(adUnitId);
    const AdInfo info = rewarded_[id].info;
    PutOnScreen(id, info, true);
    const uint64_t advert = onScreen_->serial;
    const AdReward reward{profile_.rewardLabel, profile_.rewardAmount};
    auto grant = [this, id, info, reward, advert] {
        // The serial ties the grant to its own advert, so a later one on screen can't be marked as
        // rewarded by mistake. The flag is set before the event so that the card already shows the
        // reward if a handler fails.
        if (onScreen_ && onScreen_->serial == advert) onScreen_->rewardGranted = true;
        OnRewardedAdReceivedRewardEvent.Raise(id, reward, info);
    };
    if (onScreen_->interactive) {
        // The person decides: the reward once the advert has played long enough, the end when they close it.
        Schedule(0, "OnRewardedAdDisplayedEvent",
                 [this, id, info] { OnRewardedAdDisplayedEvent.Raise(id, info); });
        // The serial passed here lets CloseAdvert find this entry and drop it.
        Schedule(profile_.rewardAfter, "OnRewardedAdReceivedRewardEvent", grant, advert);
        return;
    }
    const bool watches = NextView(profile_.rewardedScript);
    const bool clicks = Chance(profile_.clickRate);
    // A watched advert never ends before its reward: with a duration of 5 and a reward after 8, it
    // closes at 8. Reward and hidden event are then due together, and the reward goes first
    // because it is scheduled first.
    const double closeAt = watches ? std::max(profile_.adDuration, profile_.rewardAfter)
                                   : std::max(0.0, profile_.closeEarlyAfter);

    Schedule(0, "OnRewardedAdDisplayedEvent",
             [this, id, info] { OnRewardedAdDisplayedEvent.Raise(id, info); });
    if (clicks)
        Schedule(std::min(1.0, closeAt / 2), "OnRewardedAdClickedEvent",
                 [this, id, info] { OnRewardedAdClickedEvent.Raise(id, info); });
    if (watches) Schedule(profile_.rewardAfter, "OnRewardedAdReceivedRewardEvent", grant);
    Schedule(closeAt, "OnRewardedAdHiddenEvent", HideDelivery(rewarded_, OnRewardedAdHiddenEvent, id, info));
}

void AdSandbox::PutOnScreen(const std::string& adUnitId, const AdInfo& info, bool rewarded) {
    // The viewer setting is copied, so switching it later doesn't affect an advert already on
    // screen. Serials start at 1, which leaves 0 for queue entries tied to no advert.
    onScreen_ = OnScreen{++nextAdvert_, adUnitId, info, rewarded, interactiveViewer_, now_};
}

std::function<void()> AdSandbox::HideDelivery(Slots& slots, AdEvent& hidden, const std::string& adUnitId,
                                              const AdInfo& info) {
    // The id and info are copied because CloseAdvert passes references into onScreen_, which this
    // callback destroys.
    return [this, &slots, &hidden, id = adUnitId, info] {
        // Slot, flag and screen are all cleared before the event, so that a handler can load or
        // show the next advert. Clearing them afterwards would wipe out an advert that the handler
        // had just put on screen.
        slots[id].state = AdState::Idle;
        fullscreenShowing_ = false;
        onScreen_.reset();
        hidden.Raise(id, info);
    };
}

// ---- The advert on screen --------------------------------------------------------------------------------

bool AdSandbox::CloseAdvert() {
    if (shutDown_ || !IsAdvertOnScreen() || !onScreen_->interactive) return false;
    OnScreen& advert = *onScreen_;
    // Takes the advert off the screen and makes a second close return false, so only one hidden
    // event is queued. onScreen_ and fullscreenShowing_ stay set until that event is delivered,
    // and a show in between fails as already showing.
    advert.closed = true;
    // Closed before its reward was due: the reward never comes.
    std::erase_if(pending_,
                  [&](const Pending& p) { return p.advert == advert.serial && p.due > now_ + kTimeEpsilon; });
    if (advert.rewarded)
        Schedule(0, "OnRewardedAdHiddenEvent",
                 HideDelivery(rewarded_, OnRewardedAdHiddenEvent, advert.adUnitId, advert.info));
    else
        Schedule(0, "OnInterstitialHiddenEvent",
                 HideDelivery(interstitials_, OnInterstitialHiddenEvent, advert.adUnitId, advert.info));
    return true;
}

std::optional<ScreenCover::Card> AdSandbox::CoverCard(int screenWidth, int screenHeight) const {
    if (!IsAdvertOnScreen()) return std::nullopt;
    const OnScreen& advert = *onScreen_;
    // For a rewarded advert the countdown runs to the reward, not to the end of the advert.
    const double length = advert.rewarded ? profile_.rewardAfter : profile_.adDuration;
    const double left = length - (now_ - advert.shownAt);
    // Rounds up so that 0 appears only when the time is over: 17.7 s left reads 18. Taking the
    // tolerance off first keeps a rounding error just above 17 from reading 18.
    const int seconds = left > kTimeEpsilon ? static_cast<int>(std::ceil(left - kTimeEpsilon)) : 0;
    Card card;
    card.title = "TEST ADVERT";
    card.lines.push_back(std::string(advert.rewarded ? "Rewarded" : "Interstitial") + " advert (" +
                         advert.info.adFormat + ") from the sandbox SDK");
    card.lines.push_back("Ad unit " + ConfigSecret::Mask(advert.adUnitId));
    if (advert.rewardGranted)
        card.lines.push_back("Reward granted");
    else if (seconds > 0)
        card.lines.push_back(std::to_string(seconds) + " s left");
    else
        card.lines.push_back("Advert over");
    if (!advert.interactive)
        card.lines.push_back("The sandbox's viewer closes it by itself");
    else if (advert.rewarded && !advert.rewardGranted)
        card.lines.push_back("Closing it now forfeits the reward");
    else
        card.lines.push_back("Close it to return to the game");
    card.closable = advert.interactive;
    LayOut(card, screenWidth, screenHeight);
    return card;
}

void AdSandbox::PressCover(Vector2 at, int screenWidth, int screenHeight) {
    // Builds the card again for the given screen size, so presses are tested against the same
    // layout that CoverCard returns for drawing.
    const std::optional<Card> card = CoverCard(screenWidth, screenHeight);
    if (!card) return;
    if (card->close.Contains(at)) {
        // Does nothing for the sandbox's own viewer, as CloseAdvert refuses adverts that aren't
        // interactive.
        CloseAdvert();
        return;
    }
    // A press on a rewarded advert's face is the click the sandbox's viewer would draw; at most one an
    // advert.
    OnScreen& advert = *onScreen_;
    if (!advert.interactive || !advert.rewarded || advert.clicked || !card->panel.Contains(at)) return;
    // Marked at the press, not at delivery, so a second press in the same frame queues no second
    // click.
    advert.clicked = true;
    Schedule(0, "OnRewardedAdClickedEvent",
             [this, id = advert.adUnitId, info = advert.info] { OnRewardedAdClickedEvent.Raise(id, info); });
}

}  // namespace rc
