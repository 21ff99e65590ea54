/*
 * Keeps one livery entry visible and swaps the selection screen with the game container.
 * SwitchLeft and SwitchRight move levelIndex, remember the old one in prevIndex and let Show swap
 * the two entries; Load passes levelIndex to RLGame.Open. Awake must have set maxIndex before
 * either switch can wrap.
 */
#include "mission/RLSelect.h"

#include <stdexcept>
#include <string>

#include "mission/Need.h"
#include "mission/RLGame.h"

namespace rc {

void RLSelect::Settings(SettingList<RLSelect>& s) {
    s.Add("selectContainer", &RLSelect::selectContainer)
        .Add("gameContainer", &RLSelect::gameContainer)
        .Add("items", &RLSelect::items)
        .Add("levelIndex", &RLSelect::levelIndex)
        .Add("maxIndex", &RLSelect::maxIndex)
        .Add("prevIndex", &RLSelect::prevIndex)
        .Operation("ShowSelect", &RLSelect::ShowSelect)
        .Operation("CloseSelect", &RLSelect::CloseSelect)
        .Operation("SwitchLeft", &RLSelect::SwitchLeft)
        .Operation("SwitchRight", &RLSelect::SwitchRight)
        .Operation("Load", &RLSelect::Load)
        .Operation("Close", &RLSelect::Close);
}

void RLSelect::Awake() {
    Instance = this;
    // Derived from items whatever was set before; four entries give 3.
    maxIndex = static_cast<int>(items.size()) - 1;
    Item(0).SetActive(true);
}

void RLSelect::Start() {
    ShowSelect();
}

SceneObject& RLSelect::Item(int index) const {
    if (index < 0 || index >= static_cast<int>(items.size()))
        throw std::runtime_error("RLSelect.items has no entry " + std::to_string(index));
    return Need(items[static_cast<std::size_t>(index)], "RLSelect", "items");
}

void RLSelect::ShowSelect() {
    Need(selectContainer, "RLSelect", "selectContainer").SetActive(true);
    Need(gameContainer, "RLSelect", "gameContainer").SetActive(false);
}

void RLSelect::CloseSelect() {
    Need(selectContainer, "RLSelect", "selectContainer").SetActive(false);
    Need(gameContainer, "RLSelect", "gameContainer").SetActive(true);
}

void RLSelect::SwitchLeft() {
    prevIndex = levelIndex;
    // With maxIndex 3, going left from 0 lands on 3.
    levelIndex = levelIndex == 0 ? maxIndex : levelIndex - 1;
    Show();
}

void RLSelect::SwitchRight() {
    prevIndex = levelIndex;
    levelIndex = levelIndex == maxIndex ? 0 : levelIndex + 1;
    Show();
}

void RLSelect::Show() {
    // Hide first, then show: with a single entry both indices are 0 and it must end up visible.
    Item(prevIndex).SetActive(false);
    Item(levelIndex).SetActive(true);
}

void RLSelect::Load() {
    // Open goes first, so when it throws, CloseSelect does not run.
    Need(RLGame::Instance, "RLSelect", "RLGame.Instance").Open(levelIndex);
    CloseSelect();
}

void RLSelect::Close() {
    ShowSelect();
    Need(RLGame::Instance, "RLSelect", "RLGame.Instance").Close();
}

}  // namespace rc
