/* Declares a widget whose slots reach a record count that throws. */
class PlantedTable {
public:
    int recordCount() const;
};

class Planted : public QWidget {
public:
    void build(lx::data::TDataModule2& data, lx::DataSource* source);
    void showCount();

private:
    PlantedTable table_;
};
