#pragma once
// TForm56 "Fotó címének módosítása:": the rename window of the catalogue on the photo title; the
// new title is carried into the photo's detail rows before the photo record is posted, whole or
// nothing (PhotoChange::retitle).

#include "forms/renamewithuniquecheck.h"
#include "recording/photochange.h"

class TForm56 : public lx::forms::RenameWithUniqueCheckWindow {
    Q_OBJECT
public:
    TForm56(lx::data::TDataModule2& data, QWidget* parent = nullptr);

    lx::recording::PhotoChange& change() { return change_; }

private:
    lx::recording::PhotoChange change_;
};
