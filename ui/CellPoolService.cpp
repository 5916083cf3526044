/*
 * Keeps one prototype and one list of made cells per kind, and serves a request by waking an
 * inactive cell or copying the prototype. A kind must be registered before CreateCell asks for it.
 * A cell returns to the pool simply by becoming inactive, since the list keeps it throughout.
 */
#include "ui/CellPoolService.h"

#include "engine/core/Log.h"

void CellPoolService::RegisterCell(iCollectionViewCell* prototype) {
  if (prototype) RegisterCellForNib(prototype, prototype->NibName());
}

void CellPoolService::RegisterCellForNib(iCollectionViewCell* prototype, const std::string& name) {
  // Registering a name again replaces the prototype; cells already made stay pooled.
  if (prototype) m_nibs[name] = prototype;
}

iCollectionViewCell* CellPoolService::CreateCell(const std::string& name, engine::GameObject* owner) {
  auto nib = m_nibs.find(name);
  iCollectionViewCell* prototype = nib == m_nibs.end() ? nullptr : nib->second.get();
  if (!prototype) {
    engine::log::error("No Prefab registered for ", name);
    return nullptr;
  }
  std::vector<engine::Handle<iCollectionViewCell>>& pool = m_pools[name];
  // Handles of destroyed cells must go first, because the loop below dereferences each one.
  std::erase_if(pool, [](const engine::Handle<iCollectionViewCell>& c) { return !c; });
  for (const engine::Handle<iCollectionViewCell>& kept : pool)
    if (!kept->IsActive) {
      kept->SetActive(true, owner);
      return kept.get();
    }
  iCollectionViewCell* made = prototype->CreateCell();
  if (!made) {
    engine::log::error("collection view: the cell kind ", name, " could not be copied");
    return nullptr;
  }
  made->SetActive(true, owner);
  pool.push_back(made);
  return made;
}
