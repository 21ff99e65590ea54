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
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/TextLabel.h"
#include "scenes/FlowScenes.h"
#include "scenes/SceneWidgets.h"

namespace rc {

namespace {

struct Consumable {
    const char* name;
    int32_t index, price, maxQuantity;
    bool hideQuantityOnDisable;
};

ShopItem& MakeConsumable(Engine& engine, SceneObject& panel, const Consumable& c) {
    const SceneWidgets widgets(engine);
    SceneObject& o = widgets.Child(c.name, &panel);
    Button& buy = o.AddComponent<Button>();
    TextLabel& price = widgets.Label(std::string(c.name) + "Price", &o, "");
    TextLabel& quantity = widgets.Label(std::string(c.name) + "Quantity", &o, "");
    SceneObject& soldOut = widgets.Label(std::string(c.name) + "SoldOut", &o, "Sold out").sceneObject();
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
    const char* name;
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
        overlay = &widgets.Hidden(widgets.Label(std::string(l.name) + "Lock", &o, "Locked").sceneObject());
    LockItem& item = o.AddComponent<LockItem>([&](LockItem& i) {
        i.typeLock = l.type;
        i.itemIndex = l.index;
        i.price = l.price;
        i.lockOnStart = true;
        i.useGlobalLock = l.global;
        i.localLockUI = overlay;
    });
    widgets.OperationButton(std::string("Unlock") + l.name, &o, item, "ShowLockDialog");
    return item;
}

TimeBasedItem& MakeHourlyReward(Engine& engine, SceneObject& panel, const char* name, const char* button,
                                int32_t index) {
    const SceneWidgets widgets(engine);
    SceneObject& o = widgets.Child(name, &panel);
    FilledSprite& indicator =
        widgets.Child(std::string(name) + "Indicator", &o).AddComponent<FilledSprite>([](FilledSprite& f) {
            f.fillMethod = FillMethod::Radial360;
        });
    SceneObject& ready = widgets.Label(std::string(name) + "Ready", &o, "Ready!").sceneObject();
    TextLabel& timer = widgets.Label(std::string(name) + "Timer", &o, "");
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

    TextLabel& wallet = widgets.Label("CurrencyLabel", nullptr, "0");

    // The shop, with its consumables below the controller so that it links them to their one-time items.
    SceneObject& shopRoot = engine.CreateObject("Shop");
    ShopController& shop = shopRoot.AddComponent<ShopController>([&](ShopController& c) {
        c.currencyLabel = &wallet;
        c.successSound = success;
        c.denySound = deny;
    });
    SceneObject& panel = widgets.Child("ShopPanel", &shopRoot);
    ShopItem& fuel = MakeConsumable(engine, panel, {"Fuel", 0, 50, 3, false});
    MakeConsumable(engine, panel, {"Shield", 1, 100, 9, true});
    ShopItem& turbo = MakeConsumable(engine, panel, {"Turbo", 2, 200, 2, false});
    widgets.OperationButton("UseFuel", &panel, fuel, "UseItem");
    widgets.OperationButton("CloseShop", &panel, shop, "CloseShop");

    SceneObject& dialog = widgets.Hidden(widgets.Child("BuyDialog", &shopRoot));
    TextLabel& buyPrice = widgets.Label("BuyPrice", &dialog, "");
    widgets.OperationButton("BuyYes", &dialog, shop, "DialogYes");
    widgets.OperationButton("BuyNo", &dialog, shop, "CloseDialog");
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
    LockItem& nightMap = MakeLock(engine, maps, {"NightMap", TypeOfLock::Simple, 0, 100, true});
    SceneObject& garage = widgets.Hidden(engine.CreateObject("Garage"));
    LockItem& goldTruck = MakeLock(engine, garage, {"GoldTruck", TypeOfLock::Shop, 1, 150, false});
    LockItem& desertMap = MakeLock(engine, garage, {"DesertMap", TypeOfLock::Simple, 2, 100, false});
    widgets.MakeButton("OpenGarage", nullptr)
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (m) m->SetActive(false);
            if (g) g->SetActive(true);
        });
    widgets.MakeButton("OpenMaps", nullptr)
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (g) g->SetActive(false);
            if (m) m->SetActive(true);
        });

    SceneObject& simpleOverlay = widgets.Hidden(
        widgets.Label("SimpleLockOverlay", &rewardsRoot, "Locked: watch an advert").sceneObject());
    SceneObject& shopOverlay =
        widgets.Hidden(widgets.Label("ShopLockOverlay", &rewardsRoot, "Locked: buy it").sceneObject());
    SceneObject& simpleDialog = widgets.Hidden(widgets.Child("SimpleLockDialog", &rewardsRoot));
    widgets.Label("SimpleLockText", &simpleDialog, "Watch an advert to unlock?");
    widgets.OperationButton("WatchAdYes", &simpleDialog, videos, "SimpleLockDialogYes");
    widgets.OperationButton("WatchAdNo", &simpleDialog, videos, "CloseSimpleLockDialog");
    SceneObject& shopDialog = widgets.Hidden(widgets.Child("ShopLockDialog", &rewardsRoot));
    TextLabel& lockPrice = widgets.Label("LockPrice", &shopDialog, "");
    TextLabel& lockDeduction = widgets.Label("LockDeduction", &shopDialog, "");
    widgets.OperationButton("ShopLockYes", &shopDialog, videos, "ShopLockDialogYes");
    widgets.OperationButton("ShopLockNo", &shopDialog, videos, "CloseShopLockDialog");
    SceneObject& rewardDialog = widgets.Hidden(widgets.Child("RewardDialog", &rewardsRoot));
    TextLabel& rewardAmount = widgets.Label("RewardAmount", &rewardDialog, "");
    widgets.OperationButton("RewardYes", &rewardDialog, videos, "RewardDialogYes");
    widgets.OperationButton("RewardNo", &rewardDialog, videos, "CloseRewardDialog");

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
    MakeHourlyReward(engine, hourly, "HourlyGift", "ClaimGift", 0);
    MakeHourlyReward(engine, hourly, "HourlyBonus", "ClaimBonus", 1);

    // Back to the menu, once the game has one.
    Button& menu = widgets.MakeButton("MenuButton", nullptr);
    menu.interactable = engine.sceneRegistry().Find("menu") != nullptr;
    widgets.LoadsScene(menu, "menu");
}

}  // namespace rc
