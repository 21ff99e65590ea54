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

// A picture beside a widget: an object of its own with the sprite, or the sprite added to `o`.
SpriteWidget& Icon(SceneObject& o, std::string_view sprite) {
    SpriteWidget& icon = o.AddComponent<SpriteWidget>();
    icon.spriteName = sprite;
    return icon;
}

ShopItem& MakeConsumable(Engine& engine, SceneObject& panel, const Consumable& c) {
    const SceneWidgets widgets(engine);
    SceneObject& o = widgets.Child(c.name, &panel);
    Button& buy = o.AddComponent<Button>();
    Icon(widgets.Child(shop_names::Part(c.name, "Icon"), &o), c.icon);
    TextLabel& price = widgets.Label(shop_names::Part(c.name, shop_names::kPrice), &o, "");
    TextLabel& quantity = widgets.Label(shop_names::Part(c.name, shop_names::kQuantity), &o, "");
    SceneObject& soldOut =
        widgets.Label(shop_names::Part(c.name, shop_names::kSoldOut), &o, "Sold out").sceneObject();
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

LockItem& MakeLock(Engine& engine, SceneObject& panel, const Lock& l) {
    const SceneWidgets widgets(engine);
    SceneObject& o = widgets.Child(l.name, &panel);
    SceneObject* overlay = nullptr;
    // Overlays start hidden: a lock item shows its overlay when it locks, and leaves it alone once unlocked.
    if (!l.global)
        overlay = &widgets.Hidden(
            widgets.Label(shop_names::Part(l.name, shop_names::kLock), &o, "Locked").sceneObject());
    if (overlay) Icon(*overlay, "lock");
    LockItem& item = o.AddComponent<LockItem>([&](LockItem& i) {
        i.typeLock = l.type;
        i.itemIndex = l.index;
        i.price = l.price;
        i.lockOnStart = true;
        i.useGlobalLock = l.global;
        i.localLockUI = overlay;
    });
    widgets.OperationButton(shop_names::Part(shop_names::kUnlock, l.name), &o, item, "ShowLockDialog");
    return item;
}

TimeBasedItem& MakeHourlyReward(Engine& engine, SceneObject& panel, std::string_view name,
                                std::string_view button, int32_t index) {
    const SceneWidgets widgets(engine);
    SceneObject& o = widgets.Child(name, &panel);
    Icon(o, "gift");
    FilledSprite& indicator =
        widgets.Child(shop_names::Part(name, "Indicator"), &o)
            .AddComponent<FilledSprite>([](FilledSprite& f) { f.fillMethod = FillMethod::Radial360; });
    SceneObject& ready =
        widgets.Label(shop_names::Part(name, shop_names::kReady), &o, "Ready!").sceneObject();
    TextLabel& timer = widgets.Label(shop_names::Part(name, shop_names::kTimer), &o, "");
    TimeBasedItem& item = o.AddComponent<TimeBasedItem>([&](TimeBasedItem& t) {
        t.itemIndex = index;
        // Claimable at once on a fresh install: the first claim starts the cool-down.
        t.available = true;
        t.timeIndicator = &indicator;
        t.availableEffect = &ready;
        t.timerLabel = &timer;
    });
    widgets.OperationButton(button, &o, item, "ShowUserDialog");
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

    TextLabel& wallet = widgets.Label(shop_names::kCurrencyLabel, nullptr, "0");
    Icon(wallet.sceneObject(), "coin");

    // The shop, with its consumables below the controller so that it links them to their one-time items.
    SceneObject& shopRoot = engine.CreateObject("Shop");
    ShopController& shop = shopRoot.AddComponent<ShopController>([&](ShopController& c) {
        c.currencyLabel = &wallet;
        c.successSound = success;
        c.denySound = deny;
    });
    SceneObject& panel = widgets.Child("ShopPanel", &shopRoot);
    ShopItem& fuel = MakeConsumable(engine, panel, {shop_names::kFuel, 0, 50, 3, false, "shop_fuel"});
    MakeConsumable(engine, panel, {shop_names::kShield, 1, 100, 9, true, "shop_shield"});
    ShopItem& turbo = MakeConsumable(engine, panel, {shop_names::kTurbo, 2, 200, 2, false, "shop_turbo"});
    widgets.OperationButton("UseFuel", &panel, fuel, "UseItem");
    widgets.OperationButton("CloseShop", &panel, shop, "CloseShop");

    SceneObject& dialog = widgets.Hidden(widgets.Child(shop_names::kBuyDialog, &shopRoot));
    TextLabel& buyPrice = widgets.Label(shop_names::kBuyPrice, &dialog, "");
    widgets.OperationButton(shop_names::kBuyYes, &dialog, shop, "DialogYes");
    widgets.OperationButton(shop_names::kBuyNo, &dialog, shop, "CloseDialog");
    SceneObject& liveryLock =
        widgets.Hidden(widgets.Label("LiveryLock", &shopRoot, "Locked: buy a Turbo").sceneObject());
    widgets.OperationButton("OpenShop", nullptr, shop, "ShowShop");

    shop.shopUI = &panel;
    shop.dialogUI = &dialog;
    shop.buyPriceLabel = &buyPrice;
    shop.lockUI = &liveryLock;

    // The one-time item that the first Turbo unlocks.
    SceneObject& liveries = engine.CreateObject("Liveries");
    SceneObject& red = widgets.Child("RedLivery", &liveries);
    widgets.Label("RedLiveryName", &red, "Red livery");
    turbo.unlockableItem = &red.AddComponent<ShopListItem>([](ShopListItem& l) { l.lockOnStart = true; });

    // Locks: a global one opened by an advert on the maps panel; on the garage panel a local one bought for
    // currency and a local one opened by an advert. Only one panel shows at a time, because a current global
    // lock keeps every other lock from becoming current.
    SceneObject& rewardsRoot = engine.CreateObject("Rewards");
    RewardedVideoController& videos = rewardsRoot.AddComponent<RewardedVideoController>();
    SceneObject& maps = engine.CreateObject("Maps");
    LockItem& nightMap = MakeLock(engine, maps, {shop_names::kNightMap, TypeOfLock::Simple, 0, 100, true});
    SceneObject& garage = widgets.Hidden(engine.CreateObject("Garage"));
    LockItem& goldTruck = MakeLock(engine, garage, {shop_names::kGoldTruck, TypeOfLock::Shop, 1, 150, false});
    LockItem& desertMap =
        MakeLock(engine, garage, {shop_names::kDesertMap, TypeOfLock::Simple, 2, 100, false});
    widgets.MakeButton(shop_names::kOpenGarage, nullptr)
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (m) m->SetActive(false);
            if (g) g->SetActive(true);
        });
    widgets.MakeButton(shop_names::kOpenMaps, nullptr)
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (g) g->SetActive(false);
            if (m) m->SetActive(true);
        });

    SceneObject& simpleOverlay = widgets.Hidden(
        widgets.Label(shop_names::kSimpleLockOverlay, &rewardsRoot, "Locked: watch an advert").sceneObject());
    Icon(simpleOverlay, "lock");
    SceneObject& shopOverlay =
        widgets.Hidden(widgets.Label("ShopLockOverlay", &rewardsRoot, "Locked: buy it").sceneObject());
    Icon(shopOverlay, "lock");
    SceneObject& simpleDialog = widgets.Hidden(widgets.Child(shop_names::kSimpleLockDialog, &rewardsRoot));
    widgets.Label("SimpleLockText", &simpleDialog, "Watch an advert to unlock?");
    widgets.OperationButton(shop_names::kWatchAdYes, &simpleDialog, videos, "SimpleLockDialogYes");
    widgets.OperationButton(shop_names::kWatchAdNo, &simpleDialog, videos, "CloseSimpleLockDialog");
    SceneObject& shopDialog = widgets.Hidden(widgets.Child(shop_names::kShopLockDialog, &rewardsRoot));
    TextLabel& lockPrice = widgets.Label(shop_names::kLockPrice, &shopDialog, "");
    TextLabel& lockDeduction = widgets.Label("LockDeduction", &shopDialog, "");
    widgets.OperationButton(shop_names::kShopLockYes, &shopDialog, videos, "ShopLockDialogYes");
    widgets.OperationButton(shop_names::kShopLockNo, &shopDialog, videos, "CloseShopLockDialog");
    SceneObject& rewardDialog = widgets.Hidden(widgets.Child(shop_names::kRewardDialog, &rewardsRoot));
    TextLabel& rewardAmount = widgets.Label("RewardAmount", &rewardDialog, "");
    widgets.OperationButton(shop_names::kRewardYes, &rewardDialog, videos, "RewardDialogYes");
    widgets.OperationButton(shop_names::kRewardNo, &rewardDialog, videos, "CloseRewardDialog");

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
    MakeHourlyReward(engine, hourly, shop_names::kHourlyGift, shop_names::kClaimGift, 0);
    MakeHourlyReward(engine, hourly, shop_names::kHourlyBonus, shop_names::kClaimBonus, 1);

    // Back to the menu, once the game has one.
    Button& menu = widgets.MakeButton("MenuButton", nullptr);
    menu.interactable = engine.sceneRegistry().Find("menu") != nullptr;
    widgets.LoadsScene(menu, "menu");
}

}  // namespace rc
