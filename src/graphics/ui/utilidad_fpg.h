#pragma once
// The FPG utility `TFUtil_Fpg`: a folder tree of FPG files; a double-clicked FPG is listed (one row
// per map: description, file name, code, width, height) with its path, sizes, depth and map count
// on five panels. The ".FPG" menu opens the FPG creator and the map commands, which work on the
// file listed here and list it again through Abrir_Fpg.
#include "graphics/core/formats.h"

#include "platform/ui/deferred_dialog.h"
#include <QString>

#include <vector>

class FolderTree;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class FpgListModel;
class QTreeView;

class TFUtil_Fpg : public platform::DeferredDialog {
    Q_OBJECT
public:
    explicit TFUtil_Fpg(QWidget* parent = nullptr);

    QMenuBar* Menu = nullptr;
    QMenu* Nuevofpg1 = nullptr;           // ".FPG"; its items by index below
    QAction* Nuevofpg2 = nullptr;         // 0 "New fpg  "
    QAction* N2 = nullptr;                // 1
    QAction* Aadirmap1 = nullptr;         // 2 "Add map   "
    QAction* Borrarmap1 = nullptr;        // 3 "Delete selected Map    "
    QAction* Extraerpaleta1 = nullptr;    // 4 "Extr. Palette."
    QAction* Extraermaps1 = nullptr;      // 5 "Extract selected map(s)       "
    QAction* N1 = nullptr;                // 6
    QAction* Cerrarventana1 = nullptr;    // 7 "Close Window  "
    QMenu* PopupMenu1 = nullptr;          // "Explore fpg ", attached to nothing
    FolderTree* Ficheros = nullptr;
    QLabel* Panel_Archivo = nullptr;      // " " + the listed path; names the file Add and Delete change
    QLabel* Panel_Comp = nullptr;
    QLabel* Panel_Modo = nullptr;
    QLabel* Panel_Desc = nullptr;
    QLabel* Panel_Total = nullptr;
    QTreeView* Info = nullptr;            // row i belongs to Indice[i]
    FpgListModel* Filas = nullptr;        // Info's rows, drawn from the listing's headers when shown

    // Archivo_Actual (the FPG last double-clicked), Tamano_Descomprimido, Tamano_Archivo, Es_8_Bits.
    TEstado Estado;
    // One entry per header the last listing read; may end with the code-0 entry that has no row.
    std::vector<TInfo_Map> Indice;
    // The last listing passed the magic test: Panel_Archivo, Estado, Indice and Info describe one
    // file. The map commands are disabled while it is false.
    bool Listado_Valido = false;
    // Enables the map commands that can act: Add map, Delete selected Map and Extract selected
    // map(s) on a valid listing, "Extr. Palette." on a valid 8-bit one.
    void actualizarMenu();

    // The file the map commands Add and Delete work on: Panel_Archivo's caption without its blank.
    QString archivoListado() const;

    void FicherosDblClick();
    // Lists the FPG at path; a file that is not an FPG gets the error box "El archivo seleccionado
    // no es un archivo fpg valido". Throws platform::Error when the file cannot be opened.
    void Abrir_Fpg(const QString& path);
    // The list rows selected, in order.
    std::vector<int> filasSeleccionadas() const;
    void Cerrarventana1Click();
    void Cerrar1Click();

public slots:
    // The creator and the map commands.
    void Nuevofpg2Click();
    void Aadirmap1Click();
    void Borrarmap1Click();
    void Extraerpaleta1Click();
    void Extraermaps1Click();

public:
    // Runs fpg.exe to add a MAP file to the listed FPG; reports a failure itself.
    void Anadir_Map(const QString& mapPath);

protected:
    void buildControls() override;

private:
    void buildMenu();
    void buildTree(QWidget* client);
    void buildPanels(QWidget* client);
    void buildList(QWidget* client);
    // The list's five columns: the design widths, widened to hold the numbers and narrowed to
    // show all at once.
    void sizeListColumns();
};

extern TFUtil_Fpg* FUtil_Fpg;
