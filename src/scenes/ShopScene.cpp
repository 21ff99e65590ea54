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
#include "flow/LoadLevelOnClickAsync.h"
#include "flow/SceneTime.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/TextLabel.h"
#include "scenes/FlowScenes.h"

namespace rc {

namespace {

SceneObject& Child(Engine& engine, std::string name, SceneObject* parent) {
    return engine.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
}

TextLabel& Label(Engine& engine, std::string name, SceneObject* parent, std::string text) {
    SceneObject& o = Child(engine, std::move(name), parent);
    return o.AddComponent<TextLabel>([&](TextLabel& l) { l.text = std::move(text); });
}

Button& MakeButton(Engine& engine, std::string name, SceneObject* parent) {
    return Child(engine, std::move(name), parent).AddComponent<Button>();
}

Button& OperationButton(Engine& engine, std::string name, SceneObject* parent, Component& target,
                        std::string_view operation) {
    Button& b = MakeButton(engine, std::move(name), parent);
    b.AddOperation(target, operation);
    return b;
}

SceneObject& Hidden(SceneObject& o) {
    o.SetActive(false);
    return o;
}

struct Consumable {
    const char* name;
    int32_t index, price, maxQuantity;
    bool hideQuantityOnDisable;
};

ShopItem& MakeConsumable(Engine& engine, SceneObject& panel, const Consumable& c) {
    SceneObject& o = Child(engine, c.name, &panel);
    Button& buy = o.AddComponent<Button>();
    TextLabel& price = Label(engine, std::string(c.name) + "Price", &o, "");
    TextLabel& quantity = Label(engine, std::string(c.name) + "Quantity", &o, "");
    SceneObject& soldOut = Label(engine, std::string(c.name) + "SoldOut", &o, "Sold out").sceneObject();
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
    SceneObject& o = Child(engine, l.name, &panel);
    SceneObject* overlay = nullptr;
    // Overlays start hidden: a lock item shows its overlay when it locks, and leaves it alone once unlocked.
    if (!l.global) overlay = &Hidden(Label(engine, std::string(l.name) + "Lock", &o, "Locked").sceneObject());
    LockItem& item = o.AddComponent<LockItem>([&](LockItem& i) {
        i.typeLock = l.type;
        i.itemIndex = l.index;
        i.price = l.price;
        i.lockOnStart = true;
        i.useGlobalLock = l.global;
        i.localLockUI = overlay;
    });
    OperationButton(engine, std::string("Unlock") + l.name, &o, item, "ShowLockDialog");
    return item;
}

TimeBasedItem& MakeHourlyReward(Engine& engine, SceneObject& panel, const char* name, const char* button,
                                int32_t index) {
    SceneObject& o = Child(engine, name, &panel);
    FilledSprite& indicator =
        Child(engine, std::string(name) + "Indicator", &o).AddComponent<FilledSprite>([](FilledSprite& f) {
            f.fillMethod = FillMethod::Radial360;
        });
    SceneObject& ready = Label(engine, std::string(name) + "Ready", &o, "Ready!").sceneObject();
    TextLabel& timer = Label(engine, std::string(name) + "Timer", &o, "");
    TimeBasedItem& item = o.AddComponent<TimeBasedItem>([&](TimeBasedItem& t) {
        t.itemIndex = index;
        // Claimable at once on a fresh install: the first claim starts the cool-down.
        t.available = true;
        t.timeIndicator = &indicator;
        t.availableEffect = &ready;
        t.timerLabel = &timer;
    });
    OperationButton(engine, button, &o, item, "ShowUserDialog");
    return item;
}

}  // namespace

void BuildShopScene(Engine& engine) {
    auto success = engine.resources.LoadAudioClip("Sounds/success");
    auto deny = engine.resources.LoadAudioClip("Sounds/deny");

    SceneTime::Run(engine);
    // Adverts: the lasting facade and its provider (a copy goes when the boot scene's is already there). Keys
    // and ad unit ids come from the run's configuration.
    BuildAdsServices(engine);
    BuildLoadingScreen(engine);

    TextLabel& wallet = Label(engine, "CurrencyLabel", nullptr, "0");

    // The shop, with its consumables below the controller so that it links them to their one-time items.
    SceneObject& shopRoot = engine.CreateObject("Shop");
    ShopController& shop = shopRoot.AddComponent<ShopController>([&](ShopController& c) {
        c.currencyLabel = &wallet;
        c.successSound = success;
        c.denySound = deny;
    });
    SceneObject& panel = Child(engine, "ShopPanel", &shopRoot);
    ShopItem& fuel = MakeConsumable(engine, panel, {"Fuel", 0, 50, 3, false});
    MakeConsumable(engine, panel, {"Shield", 1, 100, 9, true});
    ShopItem& turbo = MakeConsumable(engine, panel, {"Turbo", 2, 200, 2, false});
    OperationButton(engine, "UseFuel", &panel, fuel, "UseItem");
    OperationButton(engine, "CloseShop", &panel, shop, "CloseShop");

    SceneObject& dialog = Hidden(Child(engine, "BuyDialog", &shopRoot));
    TextLabel& buyPrice = Label(engine, "BuyPrice", &dialog, "");
    OperationButton(engine, "BuyYes", &dialog, shop, "DialogYes");
    OperationButton(engine, "BuyNo", &dialog, shop, "CloseDialog");
    SceneObject& liveryLock =
        Hidden(Label(engine, "LiveryLock", &shopRoot, "Locked: buy a Turbo").sceneObject());
    OperationButton(engine, "OpenShop", nullptr, shop, "ShowShop");

    shop.shopUI = &panel;
    shop.dialogUI = &dialog;
    shop.buyPriceLabel = &buyPrice;
    shop.lockUI = &liveryLock;

    // The one-time item that the first Turbo unlocks.
    SceneObject& liveries = engine.CreateObject("Liveries");
    SceneObject& red = Child(engine, "RedLivery", &liveries);
    Label(engine, "RedLiveryName", &red, "Red livery");
    turbo.unlockableItem = &red.AddComponent<ShopListItem>([](ShopListItem& l) { l.lockOnStart = true; });

    // Locks: a global one opened by an advert on the maps panel; on the garage panel a local one bought for
    // currency and a local one opened by an advert. Only one panel shows at a time, because a current global
    // lock keeps every other lock from becoming current.
    SceneObject& rewardsRoot = engine.CreateObject("Rewards");
    RewardedVideoController& videos = rewardsRoot.AddComponent<RewardedVideoController>();
    SceneObject& maps = engine.CreateObject("Maps");
    LockItem& nightMap = MakeLock(engine, maps, {"NightMap", TypeOfLock::Simple, 0, 100, true});
    SceneObject& garage = Hidden(engine.CreateObject("Garage"));
    LockItem& goldTruck = MakeLock(engine, garage, {"GoldTruck", TypeOfLock::Shop, 1, 150, false});
    LockItem& desertMap = MakeLock(engine, garage, {"DesertMap", TypeOfLock::Simple, 2, 100, false});
    MakeButton(engine, "OpenGarage", nullptr)
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (m) m->SetActive(false);
            if (g) g->SetActive(true);
        });
    MakeButton(engine, "OpenMaps", nullptr)
        .AddListener([m = Ref<SceneObject>(maps), g = Ref<SceneObject>(garage)] {
            if (g) g->SetActive(false);
            if (m) m->SetActive(true);
        });

    SceneObject& simpleOverlay =
        Hidden(Label(engine, "SimpleLockOverlay", &rewardsRoot, "Locked: watch an advert").sceneObject());
    SceneObject& shopOverlay =
        Hidden(Label(engine, "ShopLockOverlay", &rewardsRoot, "Locked: buy it").sceneObject());
    SceneObject& simpleDialog = Hidden(Child(engine, "SimpleLockDialog", &rewardsRoot));
    Label(engine, "SimpleLockText", &simpleDialog, "Watch an advert to unlock?");
    OperationButton(engine, "WatchAdYes", &simpleDialog, videos, "SimpleLockDialogYes");
    OperationButton(engine, "WatchAdNo", &simpleDialog, videos, "CloseSimpleLockDialog");
    SceneObject& shopDialog = Hidden(Child(engine, "ShopLockDialog", &rewardsRoot));
    TextLabel& lockPrice = Label(engine, "LockPrice", &shopDialog, "");
    TextLabel& lockDeduction = Label(engine, "LockDeduction", &shopDialog, "");
    OperationButton(engine, "ShopLockYes", &shopDialog, videos, "ShopLockDialogYes");
    OperationButton(engine, "ShopLockNo", &shopDialog, videos, "CloseShopLockDialog");
    SceneObject& rewardDialog = Hidden(Child(engine, "RewardDialog", &rewardsRoot));
    TextLabel& rewardAmount = Label(engine, "RewardAmount", &rewardDialog, "");
    OperationButton(engine, "RewardYes", &rewardDialog, videos, "RewardDialogYes");
    OperationButton(engine, "RewardNo", &rewardDialog, videos, "CloseRewardDialog");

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
    Button& menu = MakeButton(engine, "MenuButton", nullptr);
    menu.interactable = engine.sceneRegistry().Find("menu") != nullptr;
    LoadLevelOnClickAsync& toMenu = menu.sceneObject().AddComponent<LoadLevelOnClickAsync>();
    toMenu.levelName = "menu";
    menu.AddOperation(toMenu, "OnClick");
}

}  // namespace rc
