#include "scenes/ShopScene.h"

#include <string>

#include "ads/AdsManager.h"
#include "ads/AppLovinMediationManager.h"
#include "economy/LockItem.h"
#include "economy/RewardedVideoController.h"
#include "economy/ShopController.h"
#include "economy/ShopItem.h"
#include "economy/ShopListItem.h"
#include "economy/TimeBasedItem.h"
#include "flow/SceneTime.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/TextLabel.h"
#include "scenes/FlowScenes.h"
#include "scenes/SceneWidgets.h"
#include "scenes/ShopNames.h"

namespace rc {

namespace {

struct Consumable {
    std::string_view name;
    int32_t index, price, maxQuantity;
    bool hideQuantityOnDisable;
    std::string_view icon;  // its sprite
};

// The shop is laid out as the scenes are (SceneWidgets::Place), its texts in the middle of their places.
SceneObject& Place(SceneObject& o, Vector2 centre, Vector2 size) {
    SceneWidgets::Place(o, centre, size);
    if (auto* text = o.GetComponent<TextLabel>()) text->alignment = TextAlignment::Center;
    return o;
}

template <typename W>
W& Place(W& widget, Vector2 centre, Vector2 size) {
    Place(widget.sceneObject(), centre, size);
    return widget;
}

// A dialog's panel: a dark card behind its text and buttons.
constexpr Vector2 kDialogCentre{640, 400};
void DialogPanel(SceneObject& dialog) {
    dialog.AddComponent<Image>().spriteName = "dialog";
    Place(dialog, kDialogCentre, {460, 240});
}

constexpr Vector2 kButton{170, 48};

// A button's face and caption: the game's button art with a label on it (the button would show its
// object's name).
template <typename B>
B& Caption(B& button, std::string text) {
    SceneObject& o = button.sceneObject();
    o.AddComponent<SpriteWidget>().spriteName = "button";
    SceneWidgets(o.engine()).Label(o.name + "Caption", &o, std::move(text)).fontSize = 16;
    return button;
}

// A dialog's line of text, the first or the second.
TextLabel& DialogText(TextLabel& text, int line) {
    text.fontSize = 22;
    return Place(text, {kDialogCentre.x, kDialogCentre.y - 56 + 40 * static_cast<float>(line)}, {420, 36});
}

// A dialog's yes and no, side by side at its foot.
void DialogButtons(Button& yes, Button& no) {
    Caption(Place(yes, {kDialogCentre.x - 100, kDialogCentre.y + 70}, kButton), "Yes");
    Caption(Place(no, {kDialogCentre.x + 100, kDialogCentre.y + 70}, kButton), "No");
}

// A picture beside a widget: an object of its own with the sprite, or the sprite added to `o`.
SpriteWidget& Icon(SceneObject& o, std::string_view sprite) {
    SpriteWidget& icon = o.AddComponent<SpriteWidget>();
    icon.spriteName = sprite;
    return icon;
}

// An item's card: the buy button as its face, its icon above the caption, the price and the quantity below.
ShopItem& MakeConsumable(Engine& engine, SceneObject& panel, const Consumable& c, float x) {
    const SceneWidgets widgets(engine);
    SceneObject& o = Place(widgets.Child(c.name, &panel), {x, 330}, {220, 260});
    o.AddComponent<SpriteWidget>().spriteName = "shop_card";
    Button& buy = o.AddComponent<Button>();
    Icon(Place(widgets.Child(shop_names::Part(c.name, "Icon"), &o), {x, 262}, {88, 88}), c.icon);
    // The face hides the button's own name, so the card says it.
    Place(widgets.Label(shop_names::Part(c.name, "Name"), &o, std::string(c.name)), {x, 340}, {200, 30})
        .fontSize = 18;
    TextLabel& price =
        Place(widgets.Label(shop_names::Part(c.name, shop_names::kPrice), &o, ""), {x, 384}, {200, 28});
    TextLabel& quantity =
        Place(widgets.Label(shop_names::Part(c.name, shop_names::kQuantity), &o, ""), {x, 414}, {200, 28});
    SceneObject& soldOut =
        Place(widgets.Label(shop_names::Part(c.name, shop_names::kSoldOut), &o, "Sold out").sceneObject(),
              {x, 442}, {200, 28});
    ShopItem& item = o.AddComponent<ShopItem>([&](ShopItem& s) {
        s.itemIndex = c.index;
        s.price = c.price;
        s.maxQuantity = c.maxQuantity;
        s.hideQuantityOnDisable = c.hideQuantityOnDisable;
        s.priceLabel = &price;
        s.quantityLabel = &quantity;
        s.lockUI = &soldOut;
    });
    buy.AddOperation(item, "ShowDialog");
    return item;
}

struct Lock {
    std::string_view name;
    TypeOfLock type;
    int32_t index, price;
    bool global;
};

LockItem& MakeLock(Engine& engine, SceneObject& panel, const Lock& l, Vector2 at) {
    const SceneWidgets widgets(engine);
    SceneObject& o = widgets.Child(l.name, &panel);
    SceneObject* overlay = nullptr;
    // Overlays start hidden: a lock item shows its overlay when it locks, and leaves it alone once unlocked.
    if (!l.global)
        overlay = &widgets.Hidden(
            Place(widgets.Label(shop_names::Part(l.name, shop_names::kLock), &o, "Locked").sceneObject(),
                  {at.x, at.y - 46}, {200, 30}));
    if (overlay) Icon(*overlay, "lock");
    LockItem& item = o.AddComponent<LockItem>([&](LockItem& i) {
        i.typeLock = l.type;
        i.itemIndex = l.index;
        i.price = l.price;
        i.lockOnStart = true;
        i.useGlobalLock = l.global;
        i.localLockUI = overlay;
    });
    Caption(Place(widgets.OperationButton(shop_names::Part(shop_names::kUnlock, l.name), &o, item,
                                          "ShowLockDialog"),
                  at, {200, 48}),
            "Unlock");
    return item;
}

// A reward in the right column: the gift, the cool-down's dial beside it, "Ready!" or the time left, and the
// claim button.
TimeBasedItem& MakeHourlyReward(Engine& engine, SceneObject& panel, std::string_view name,
                                std::string_view button, int32_t index, float y) {
    const SceneWidgets widgets(engine);
    SceneObject& o = Place(widgets.Child(name, &panel), {1100, y}, {84, 84});
    Icon(o, "gift");
    // The dial: a groove, and over it the ring that fills as the cool-down runs.
    Icon(Place(widgets.Child(shop_names::Part(name, "IndicatorTrack"), &o), {1180, y}, {40, 40}),
         "reward_ring_track");
    FilledSprite& indicator =
        Place(widgets.Child(shop_names::Part(name, "Indicator"), &o), {1180, y}, {40, 40})
            .AddComponent<FilledSprite>([](FilledSprite& f) {
                f.spriteName = "reward_ring";
                f.fillMethod = FillMethod::Radial360;
                f.color = {1.0f, 0.78f, 0.2f, 0.95f};
            });
    SceneObject& ready =
        Place(widgets.Label(shop_names::Part(name, shop_names::kReady), &o, "Ready!").sceneObject(),
              {1100, y + 58}, {200, 28});
    TextLabel& timer =
        Place(widgets.Label(shop_names::Part(name, shop_names::kTimer), &o, ""), {1100, y + 58}, {200, 28});
    TimeBasedItem& item = o.AddComponent<TimeBasedItem>([&](TimeBasedItem& t) {
        t.itemIndex = index;
        // Claimable at once on a fresh install: the first claim starts the cool-down.
        t.available = true;
        t.timeIndicator = &indicator;
        t.availableEffect = &ready;
        t.timerLabel = &timer;
    });
    Caption(Place(widgets.OperationButton(button, &o, item, "ShowUserDialog"), {1100, y + 100}, kButton),
            "Claim");
    return item;
}

}  // namespace

void BuildShopScene(Engine& engine) {
    const SceneWidgets widgets(engine);
    auto success = engine.resources.LoadAudioClip("Sounds/success");
    auto deny = engine.resources.LoadAudioClip("Sounds/deny");

    SceneTime::Run(engine);
    // Adverts: the lasting facade and its provider (a copy goes when the boot scene's is already there). Keys
    // and ad unit ids come from the run's configuration.
    BuildAdsServices(engine);
    BuildLoadingScreen(engine);
    BuildBackdrop(engine, "shop_background");

    TextLabel& wallet = Place(widgets.Label(shop_names::kCurrencyLabel, nullptr, "0"), {1150, 44}, {180, 40});
    wallet.fontSize = 22;
    Icon(wallet.sceneObject(), "coin");

    // The shop, with its consumables below the controller so that it links them to their one-time items.
    SceneObject& shopRoot = engine.CreateObject("Shop");
    ShopController& shop = shopRoot.AddComponent<ShopController>([&](ShopController& c) {
        c.currencyLabel = &wallet;
        c.successSound = success;
        c.denySound = deny;
    });
    SceneObject& panel = widgets.Child("ShopPanel", &shopRoot);
    ShopItem& fuel = MakeConsumable(engine, panel, {shop_names::kFuel, 0, 50, 3, false, "shop_fuel"}, 380);
    MakeConsumable(engine, panel, {shop_names::kShield, 1, 100, 9, true, "shop_shield"}, 640);
    ShopItem& turbo =
        MakeConsumable(engine, panel, {shop_names::kTurbo, 2, 200, 2, false, "shop_turbo"}, 900);
    Caption(Place(widgets.OperationButton("UseFuel", &panel, fuel, "UseItem"), {530, 548}, {200, 48}),
            "Use fuel");
    Caption(Place(widgets.OperationButton("CloseShop", &panel, shop, "CloseShop"), {750, 548}, {200, 48}),
            "Close");

    SceneObject& dialog = widgets.Hidden(widgets.Child(shop_names::kBuyDialog, &shopRoot));
    DialogPanel(dialog);
    TextLabel& buyPrice = DialogText(widgets.Label(shop_names::kBuyPrice, &dialog, ""), 0);
    DialogButtons(widgets.OperationButton(shop_names::kBuyYes, &dialog, shop, "DialogYes"),
                  widgets.OperationButton(shop_names::kBuyNo, &dialog, shop, "CloseDialog"));
    SceneObject& liveryLock = widgets.Hidden(Place(
        widgets.Label("LiveryLock", &shopRoot, "Locked: buy a Turbo").sceneObject(), {640, 586}, {300, 30}));
    Caption(Place(widgets.OperationButton("OpenShop", nullptr, shop, "ShowShop"), {460, 44}, kButton),
            "Shop");

    shop.shopUI = &panel;
    shop.dialogUI = &dialog;
    shop.buyPriceLabel = &buyPrice;
    shop.lockUI = &liveryLock;

    // The one-time item that the first Turbo unlocks.
    SceneObject& liveries = engine.CreateObject("Liveries");
    SceneObject& red = widgets.Child("RedLivery", &liveries);
    Place(widgets.Label("RedLiveryName", &red, "Red livery"), {640, 620}, {300, 30});
    turbo.unlockableItem = &red.AddComponent<ShopListItem>([](ShopListItem& l) { l.lockOnStart = true; });

    // Locks: a global one opened by an advert on the maps panel; on the garage panel a local one bought for
    // currency and a local one opened by an advert. Only one panel shows at a time, because a current global
    // lock keeps every other lock from becoming current.
    SceneObject& rewardsRoot = engine.CreateObject("Rewards");
    RewardedVideoController& videos = rewardsRoot.AddComponent<RewardedVideoController>();
    SceneObject& maps = engine.CreateObject("Maps");
    LockItem& nightMap =
        MakeLock(engine, maps, {shop_names::kNightMap, TypeOfLock::Simple, 0, 100, true}, {150, 720});
    SceneObject& garage = widgets.Hidden(engine.CreateObject("Garage"));
    LockItem& goldTruck =
        MakeLock(engine, garage, {shop_names::kGoldTruck, TypeOfLock::Shop, 1, 150, false}, {150, 720});
    LockItem& desertMap =
        MakeLock(engine, garage, {shop_names::kDesertMap, TypeOfLock::Simple, 2, 100, false}, {370, 720});
    Caption(Place(widgets.MakeButton(shop_names::kOpenGarage, nullptr), {640, 44}, kButton), "Garage")
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (m) m->SetActive(false);
            if (g) g->SetActive(true);
        });
    Caption(Place(widgets.MakeButton(shop_names::kOpenMaps, nullptr), {820, 44}, kButton), "Maps")
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (g) g->SetActive(false);
            if (m) m->SetActive(true);
        });

    SceneObject& simpleOverlay = widgets.Hidden(Place(
        widgets.Label(shop_names::kSimpleLockOverlay, &rewardsRoot, "Locked: watch an advert").sceneObject(),
        {260, 660}, {300, 30}));
    Icon(simpleOverlay, "lock");
    SceneObject& shopOverlay =
        widgets.Hidden(Place(widgets.Label("ShopLockOverlay", &rewardsRoot, "Locked: buy it").sceneObject(),
                             {260, 630}, {300, 30}));
    Icon(shopOverlay, "lock");
    SceneObject& simpleDialog = widgets.Hidden(widgets.Child(shop_names::kSimpleLockDialog, &rewardsRoot));
    DialogPanel(simpleDialog);
    DialogText(widgets.Label("SimpleLockText", &simpleDialog, "Watch an advert to unlock?"), 0);
    DialogButtons(
        widgets.OperationButton(shop_names::kWatchAdYes, &simpleDialog, videos, "SimpleLockDialogYes"),
        widgets.OperationButton(shop_names::kWatchAdNo, &simpleDialog, videos, "CloseSimpleLockDialog"));
    SceneObject& shopDialog = widgets.Hidden(widgets.Child(shop_names::kShopLockDialog, &rewardsRoot));
    DialogPanel(shopDialog);
    TextLabel& lockPrice = DialogText(widgets.Label(shop_names::kLockPrice, &shopDialog, ""), 0);
    TextLabel& lockDeduction = DialogText(widgets.Label("LockDeduction", &shopDialog, ""), 1);
    DialogButtons(
        widgets.OperationButton(shop_names::kShopLockYes, &shopDialog, videos, "ShopLockDialogYes"),
        widgets.OperationButton(shop_names::kShopLockNo, &shopDialog, videos, "CloseShopLockDialog"));
    SceneObject& rewardDialog = widgets.Hidden(widgets.Child(shop_names::kRewardDialog, &rewardsRoot));
    DialogPanel(rewardDialog);
    TextLabel& rewardAmount = DialogText(widgets.Label("RewardAmount", &rewardDialog, ""), 0);
    DialogButtons(widgets.OperationButton(shop_names::kRewardYes, &rewardDialog, videos, "RewardDialogYes"),
                  widgets.OperationButton(shop_names::kRewardNo, &rewardDialog, videos, "CloseRewardDialog"));

    videos.lockItems = {&nightMap, &goldTruck, &desertMap};
    videos.currencyLabel = &wallet;
    videos.currentLockItemPriceLabel = &lockPrice;
    videos.buyPriceLabel = &lockDeduction;
    videos.simpleLockUI = &simpleOverlay;
    videos.simpleLockDialogUI = &simpleDialog;
    videos.shopLockUI = &shopOverlay;
    videos.shopLockDialogUI = &shopDialog;
    videos.rewardDialogUI = &rewardDialog;
    videos.rewardAmountLabel = &rewardAmount;
    videos.successSound = success;
    videos.denySound = deny;

    SceneObject& hourly = engine.CreateObject("HourlyRewards");
    MakeHourlyReward(engine, hourly, shop_names::kHourlyGift, shop_names::kClaimGift, 0, 230);
    MakeHourlyReward(engine, hourly, shop_names::kHourlyBonus, shop_names::kClaimBonus, 1, 450);

    // Back to the menu, once the game has one.
    Button& menu = Caption(Place(widgets.MakeButton("MenuButton", nullptr), {110, 44}, kButton), "Menu");
    menu.interactable = engine.sceneRegistry().Find("menu") != nullptr;
    widgets.LoadsScene(menu, "menu");
}

}  // namespace rc
