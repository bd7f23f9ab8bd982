// Slots of data signals, two without the guard, three with it; slots of other signals, two that can
// throw without the guard. Each line the check must report ends in "found".
int PlantedTable::recordCount() const { throw std::runtime_error("closed"); }

void Planted::build(lx::data::TDataModule2& data, lx::DataSource* source) {
    auto count = [this] { Label2->setText(QString::number(table().recordCount())); };
    connect(source, &lx::DataSource::stateChange, this, count);        // found
    connect(&data, &lx::data::TDataModule2::recordCountChanged, this,  // found
            [this](const QString& w, qint64 n) { show(n); });
    connect(source, &lx::DataSource::dataChange, this, lx::forms::guarded(this, [this] { update(); }));
    connect(source, &DataSource::dataChange, this, [this] { lx::forms::safely(this, [this] { update(); }); });
    connect(button, &QPushButton::clicked, this, [this] { update(); });     // Qt's own code only
    connect(button, &QPushButton::clicked, this, [this] { showCount(); });  // found
    connect(button, &QPushButton::pressed, this, &Planted::showCount);      // found
    connect(button, &QPushButton::released, this, [this] {
        try {
            showCount();
        } catch (...) {
            lx::reportCurrentException(this);
        }
    });
}

void Planted::showCount() { Label2->setNum(table_.recordCount()); }
