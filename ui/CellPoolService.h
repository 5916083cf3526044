#pragma once
// The one pool of collection-view cells, keyed by cell kind. Pooled cells wait, hidden,
// under the pool's own object.
//
//   CellPoolService* pool = CellPoolService::Instance(scene);
//   pool->RegisterCell(prototype);                          // under prototype->NibName()
//   iCollectionViewCell* cell = pool->CreateCell("QuadCell", layoutObject);
//   cell->SetActive(false);                                 // back to the pool
//
// CreateCell reuses the first waiting cell of the kind, else copies the prototype; a kind
// without a prototype is the error "No Prefab registered for <kind>" and gives nullptr.

#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Handle.h"
#include "ui/iCollectionViewCell.h"

class CellPoolService : public Singleton<CellPoolService> {
 public:
  std::map<std::string, engine::Handle<iCollectionViewCell>> m_nibs;
  // Every cell made for a kind, in use or waiting.
  std::map<std::string, std::vector<engine::Handle<iCollectionViewCell>>> m_pools;

  void RegisterCell(iCollectionViewCell* prototype);
  void RegisterCellForNib(iCollectionViewCell* prototype, const std::string& name);
  iCollectionViewCell* CreateCell(const std::string& name, engine::GameObject* owner);
};
