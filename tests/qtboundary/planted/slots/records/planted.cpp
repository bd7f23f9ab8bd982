// Slots of data signals, two without the guard (lines 4 and 5), three with it.
void Planted::build(lx::data::TDataModule2& data, lx::DataSource* source) {
    auto count = [this] { Label2->setText(QString::number(table().recordCount())); };
    connect(source, &lx::DataSource::stateChange, this, count);
    connect(&data, &lx::data::TDataModule2::recordCountChanged, this, [this](const QString& w, qint64 n) { show(n); });
    connect(source, &lx::DataSource::dataChange, this, lx::forms::guarded(this, [this] { update(); }));
    connect(source, &DataSource::dataChange, this, [this] { lx::forms::safely(this, [this] { update(); }); });
    connect(button, &QPushButton::clicked, this, [this] { update(); });  // no data signal: not checked
}
