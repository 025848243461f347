<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutSection</name>
    <message>
        <source>ABOUT</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>App version and storage details</source>
        <translation>App-Version und Speicherdetails</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Clipboard Entries Stored</source>
        <translation>Gespeicherte Einträge</translation>
    </message>
    <message>
        <source>Storage Usage</source>
        <translation>Speicherbelegung</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Entwickler</translation>
    </message>
</context>
<context>
    <name>AppearanceSection</name>
    <message>
        <source>APPEARANCE</source>
        <translation>DARSTELLUNG</translation>
    </message>
    <message>
        <source>Colors, fonts, and display style</source>
        <translation>Farben, Schriften und Anzeigestil</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>Aurora themes only affect the menu bar popover, Settings, accent buttons, and hover treatment. Clipboard rows remain clean and readable.</source>
        <translation>Aurora-Designs wirken nur auf das Popup, die Einstellungen, Akzent-Schaltflächen und Hover-Effekte. Die Einträge bleiben schlicht und gut lesbar.</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Accent / Copy Icon Color</source>
        <translation>Akzent- / Kopiersymbolfarbe</translation>
    </message>
    <message>
        <source>The accent color is used for copy buttons and the menu bar icon.</source>
        <translation>Die Akzentfarbe gilt für die Kopier-Schaltflächen und das Leistensymbol.</translation>
    </message>
</context>
<context>
    <name>BackupFile</name>
    <message>
        <source>The file is not a regular file.</source>
        <translation>Die Datei ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The file is larger than 1 GB, more than a backup can hold.</source>
        <translation>Die Datei ist größer als 1 GB, mehr als eine Sicherung enthalten kann.</translation>
    </message>
</context>
<context>
    <name>BackupSection</name>
    <message>
        <source>DATA &amp; BACKUP</source>
        <translation>DATEN &amp; SICHERUNG</translation>
    </message>
    <message>
        <source>Export, import, and deletion tools</source>
        <translation>Exportieren, Importieren und Löschen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Export History</source>
        <translation>Verlauf exportieren</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Import History</source>
        <translation>Verlauf importieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear Today</source>
        <translation>Heute leeren</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alles leeren</translation>
    </message>
    <message>
        <source>Clear actions require confirmation to avoid accidental deletion.</source>
        <translation>Leeren muss bestätigt werden, damit nichts versehentlich gelöscht wird.</translation>
    </message>
    <message>
        <source>Exporting History</source>
        <translation>Verlauf wird exportiert</translation>
    </message>
    <message>
        <source>History exported successfully.</source>
        <translation>Verlauf erfolgreich exportiert.</translation>
    </message>
    <message>
        <source>Export failed: </source>
        <translation>Export fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Importing History</source>
        <translation>Verlauf wird importiert</translation>
    </message>
    <message>
        <source>History imported successfully.</source>
        <translation>Verlauf erfolgreich importiert.</translation>
    </message>
    <message>
        <source>Import failed: </source>
        <translation>Import fehlgeschlagen: </translation>
    </message>
    <message>
        <source>Reading Backup %1%</source>
        <translation>Sicherung wird gelesen: %1 %</translation>
    </message>
    <message>
        <source>Replacing History</source>
        <translation>Verlauf wird ersetzt</translation>
    </message>
    <message>
        <source>Import History?</source>
        <translation>Verlauf importieren?</translation>
    </message>
    <message>
        <source>Retention Period should match the timeline of your backup file.

Only the selected retention period is displayed in the Data Board.

Remaining data is not shown.</source>
        <translation>Die Aufbewahrungsdauer sollte zum Zeitraum der Sicherungsdatei passen.

Im Datenbereich wird nur die gewählte Aufbewahrungsdauer angezeigt.

Ältere Daten werden nicht angezeigt.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>Delete Today&apos;s History?</source>
        <translation>Heutigen Verlauf löschen?</translation>
    </message>
    <message>
        <source>This removes only today&apos;s clipboard items.</source>
        <translation>Dadurch werden nur die heutigen Einträge entfernt.</translation>
    </message>
    <message>
        <source>Delete Today</source>
        <translation>Heute löschen</translation>
    </message>
    <message>
        <source>Delete All Clipboard History?</source>
        <translation>Gesamten Verlauf löschen?</translation>
    </message>
    <message>
        <source>This removes every clipboard item currently saved.</source>
        <translation>Dadurch werden alle gespeicherten Einträge entfernt.</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Alles löschen</translation>
    </message>
    <message>
        <source>Deleting Today&apos;s History</source>
        <translation>Heutiger Verlauf wird gelöscht</translation>
    </message>
    <message>
        <source>Today&apos;s history deleted successfully.</source>
        <translation>Heutiger Verlauf gelöscht.</translation>
    </message>
    <message>
        <source>Deleting History</source>
        <translation>Verlauf wird gelöscht</translation>
    </message>
    <message>
        <source>History deleted successfully.</source>
        <translation>Verlauf gelöscht.</translation>
    </message>
</context>
<context>
    <name>ClipboardDetailSheet</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Sensitive Clipboard Item</source>
        <translation>Vertraulicher Eintrag</translation>
    </message>
    <message>
        <source>Clipboard Item</source>
        <translation>Eintrag</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Sensitive Item Hidden</source>
        <translation>Vertraulicher Eintrag verborgen</translation>
    </message>
    <message>
        <source>Use Reveal Content only when you intentionally want this item visible on screen.</source>
        <translation>Nutzen Sie „Inhalt zeigen“ nur, wenn dieser Eintrag wirklich sichtbar sein soll.</translation>
    </message>
    <message>
        <source>Hide Content</source>
        <translation>Inhalt verbergen</translation>
    </message>
    <message>
        <source>Reveal Content</source>
        <translation>Inhalt zeigen</translation>
    </message>
</context>
<context>
    <name>ClipboardHistoryRow</name>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Sensitive</source>
        <translation>Vertraulich</translation>
    </message>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Verborgener Eintrag</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Select a Date</source>
        <translation>Datum wählen</translation>
    </message>
    <message>
        <source>Choose a date on the left to view clipboard history.</source>
        <translation>Wählen Sie links ein Datum, um den Verlauf zu sehen.</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>DataBoardSection</name>
    <message>
        <source>DATA BOARD</source>
        <translation>DATEN</translation>
    </message>
    <message>
        <source>Capture behavior, retention, and preview settings</source>
        <translation>Aufzeichnung, Aufbewahrung und Vorschau</translation>
    </message>
    <message>
        <source>Retention Period</source>
        <translation>Aufbewahrungsdauer</translation>
    </message>
    <message>
        <source>Reducing the retention will immediately wipe off your previous clips. Increasing it only affects future saves.</source>
        <translation>Eine kürzere Aufbewahrung löscht ältere Einträge sofort. Eine längere wirkt nur auf künftige Einträge.</translation>
    </message>
    <message>
        <source>Capture Mode</source>
        <translation>Aufzeichnung</translation>
    </message>
    <message>
        <source>Suppression Window</source>
        <translation>Unterdrückungsfenster</translation>
    </message>
    <message>
        <source>Repeated identical copies within the selected time window are ignored. Default: 15 seconds.</source>
        <translation>Gleiche Kopien innerhalb des gewählten Zeitraums werden ignoriert. Standard: 15 Sekunden.</translation>
    </message>
    <message>
        <source>Deduplication is turned off and every clipboard change is recorded.</source>
        <translation>Die Duplikaterkennung ist aus, jede Änderung der Zwischenablage wird gespeichert.</translation>
    </message>
    <message>
        <source>Preview Lines</source>
        <translation>Vorschauzeilen</translation>
    </message>
    <message>
        <source>Largest Item</source>
        <translation>Größter Eintrag</translation>
    </message>
    <message>
        <source>Copies larger than this are not recorded.</source>
        <translation>Größere Kopien werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>Record Images</source>
        <translation>Bilder aufzeichnen</translation>
    </message>
    <message>
        <source>Pictures such as screenshots are recorded when a copy holds no text.</source>
        <translation>Bilder wie Bildschirmfotos werden gespeichert, wenn eine Kopie keinen Text enthält.</translation>
    </message>
    <message>
        <source>Change Retention Period?</source>
        <translation>Aufbewahrungsdauer ändern?</translation>
    </message>
    <message>
        <source>Changing retention period will immediately wipe off your previous clips.</source>
        <translation>Eine Änderung der Aufbewahrungsdauer löscht ältere Einträge sofort.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Retention period updated.</source>
        <translation>Aufbewahrungsdauer geändert.</translation>
    </message>
</context>
<context>
    <name>DayPage</name>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Select items to mask, unmask, or delete.</source>
        <translation>Wählen Sie Einträge zum Maskieren, Aufdecken oder Löschen.</translation>
    </message>
    <message>
        <source>Mask Selected</source>
        <translation>Auswahl maskieren</translation>
    </message>
    <message>
        <source>Unmask Selected</source>
        <translation>Auswahl aufdecken</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 ausgewählt</translation>
    </message>
    <message>
        <source>No Items for This Date</source>
        <translation>Keine Einträge an diesem Tag</translation>
    </message>
    <message>
        <source>Clipboard entries for this day will appear here.</source>
        <translation>Einträge dieses Tages erscheinen hier.</translation>
    </message>
    <message>
        <source>No Matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>No clipboard items match the current search.</source>
        <translation>Kein Eintrag passt zur Suche.</translation>
    </message>
    <message>
        <source>Clipboard items</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
</context>
<context>
    <name>FileDialogBackupChooser</name>
    <message>
        <source>Export Wrenfold Backup</source>
        <translation>Wrenfold-Sicherung exportieren</translation>
    </message>
    <message>
        <source>Creates a backup of your clipboard history.</source>
        <translation>Erstellt eine Sicherung Ihres Verlaufs.</translation>
    </message>
    <message>
        <source>Import Wrenfold Backup</source>
        <translation>Wrenfold-Sicherung importieren</translation>
    </message>
    <message>
        <source>Select a Wrenfold backup file to restore your clipboard history.</source>
        <translation>Wählen Sie eine Wrenfold-Sicherung, um Ihren Verlauf wiederherzustellen.</translation>
    </message>
</context>
<context>
    <name>GeneralSection</name>
    <message>
        <source>GENERAL</source>
        <translation>ALLGEMEIN</translation>
    </message>
    <message>
        <source>Launch behavior and quick access options</source>
        <translation>Startverhalten und Schnellzugriff</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Bei Anmeldung starten</translation>
    </message>
    <message>
        <source>Start Monitoring Immediately</source>
        <translation>Sofort aufzeichnen</translation>
    </message>
    <message>
        <source>Show Dock Icon</source>
        <translation>In der Taskleiste zeigen</translation>
    </message>
    <message>
        <source>Global Shortcut</source>
        <translation>Globales Tastenkürzel</translation>
    </message>
    <message>
        <source>Paste After Choosing</source>
        <translation>Nach Auswahl einfügen</translation>
    </message>
    <message>
        <source>Paste Keys</source>
        <translation>Einfügetasten</translation>
    </message>
    <message>
        <source>Sent to the window in front after Shift+Enter or Shift+click in the popover, and after every choice with Paste After Choosing. Terminals paste with Ctrl+Shift+V.</source>
        <translation>Werden nach Umschalt+Eingabe oder Umschalt+Klick im Popup an das vordere Fenster gesendet, mit „Nach Auswahl einfügen“ nach jeder Auswahl. Terminals fügen mit Strg+Umschalt+V ein.</translation>
    </message>
    <message>
        <source>Opens the menu bar popover even when Wrenfold is running in the background.</source>
        <translation>Öffnet das Popup, auch wenn Wrenfold im Hintergrund läuft.</translation>
    </message>
</context>
<context>
    <name>HistoryBrowserController</name>
    <message>
        <source>Delete 1 Clipboard Item?</source>
        <translation>1 Eintrag löschen?</translation>
    </message>
    <message>
        <source>Delete %1 Clipboard Items?</source>
        <translation>%1 Einträge löschen?</translation>
    </message>
</context>
<context>
    <name>HistoryItemListView</name>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Unmask</source>
        <translation>Aufdecken</translation>
    </message>
    <message>
        <source>Mark as Sensitive</source>
        <translation>Als vertraulich markieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>HistoryLabels</name>
    <message>
        <source>1 item</source>
        <translation>1 Eintrag</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 Einträge</translation>
    </message>
</context>
<context>
    <name>HistorySidebar</name>
    <message>
        <source>Search your copied items</source>
        <translation>Kopierte Einträge durchsuchen</translation>
    </message>
    <message>
        <source>No Clipboard History</source>
        <translation>Kein Verlauf</translation>
    </message>
    <message>
        <source>Copied text will appear here automatically.</source>
        <translation>Kopierter Text erscheint hier automatisch.</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Open Settings (Ctrl+,)</source>
        <translation>Einstellungen öffnen (Strg+,)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>ItemListModel</name>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Verborgener Eintrag</translation>
    </message>
</context>
<context>
    <name>MenuBarAccess</name>
    <message>
        <source>Show clipboard history</source>
        <translation>Zwischenablage-Verlauf zeigen</translation>
    </message>
</context>
<context>
    <name>MenuBarController</name>
    <message>
        <source>Clipboard History</source>
        <translation>Zwischenablage-Verlauf</translation>
    </message>
    <message>
        <source>%1 (not saving: %2)</source>
        <translation>%1 (speichert nicht: %2)</translation>
    </message>
</context>
<context>
    <name>MenuBarItemDelegate</name>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Verborgener Eintrag</translation>
    </message>
    <message>
        <source>Sensitive</source>
        <translation>Vertraulich</translation>
    </message>
</context>
<context>
    <name>MenuBarPopoverView</name>
    <message>
        <source>Clipboard History</source>
        <translation>Zwischenablage-Verlauf</translation>
    </message>
    <message>
        <source>Search from recent 100 items</source>
        <translation>In den letzten 100 Einträgen suchen</translation>
    </message>
    <message>
        <source>No Matches</source>
        <translation>Keine Treffer</translation>
    </message>
    <message>
        <source>Try a different search.</source>
        <translation>Versuchen Sie eine andere Suche.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Hide Dock App</source>
        <translation>Fenster ausblenden</translation>
    </message>
    <message>
        <source>Open Dock App</source>
        <translation>Fenster öffnen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Recent items</source>
        <translation>Neueste Einträge</translation>
    </message>
</context>
<context>
    <name>MenuBarPreviewPanel</name>
    <message>
        <source>Clipboard Preview</source>
        <translation>Vorschau</translation>
    </message>
</context>
<context>
    <name>MessageBoxPrompter</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>PreviewPanelLayout</name>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Verborgener Eintrag</translation>
    </message>
</context>
<context>
    <name>QuitConfirmation</name>
    <message>
        <source>Quit Wrenfold?</source>
        <translation>Wrenfold beenden?</translation>
    </message>
    <message>
        <source>Clipboard monitoring will stop.</source>
        <translation>Die Zwischenablage wird nicht mehr aufgezeichnet.</translation>
    </message>
    <message>
        <source>Keep Running</source>
        <translation>Weiterlaufen lassen</translation>
    </message>
    <message>
        <source>Quit Wrenfold</source>
        <translation>Wrenfold beenden</translation>
    </message>
</context>
<context>
    <name>RecentItemsModel</name>
    <message>
        <source>Searching %1 matches</source>
        <translation>Suche: %1 Treffer</translation>
    </message>
    <message>
        <source>%1 recent items</source>
        <translation>%1 neueste Einträge</translation>
    </message>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Verborgener Eintrag</translation>
    </message>
</context>
<context>
    <name>SettingsEnums</name>
    <message>
        <source>1 Week</source>
        <translation>1 Woche</translation>
    </message>
    <message>
        <source>2 Weeks</source>
        <translation>2 Wochen</translation>
    </message>
    <message>
        <source>1 Month</source>
        <translation>1 Monat</translation>
    </message>
    <message>
        <source>2 Months</source>
        <translation>2 Monate</translation>
    </message>
    <message>
        <source>3 Months</source>
        <translation>3 Monate</translation>
    </message>
    <message>
        <source>6 Months</source>
        <translation>6 Monate</translation>
    </message>
    <message>
        <source>1 Year</source>
        <translation>1 Jahr</translation>
    </message>
    <message>
        <source>Record Every Copy</source>
        <translation>Jede Kopie speichern</translation>
    </message>
    <message>
        <source>Suppress Consecutive Duplicates</source>
        <translation>Direkte Wiederholungen auslassen</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>15 Seconds</source>
        <translation>15 Sekunden</translation>
    </message>
    <message>
        <source>30 Seconds</source>
        <translation>30 Sekunden</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>No Limit</source>
        <translation>Unbegrenzt</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>Aurora Blue Light</source>
        <translation>Aurora Blau hell</translation>
    </message>
    <message>
        <source>Aurora Blue Dark</source>
        <translation>Aurora Blau dunkel</translation>
    </message>
    <message>
        <source>Aurora Ember Light</source>
        <translation>Aurora Glut hell</translation>
    </message>
    <message>
        <source>Aurora Ember Dark</source>
        <translation>Aurora Glut dunkel</translation>
    </message>
    <message>
        <source>Aurora Gold Light</source>
        <translation>Aurora Gold hell</translation>
    </message>
    <message>
        <source>Aurora Gold Dark</source>
        <translation>Aurora Gold dunkel</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Neutral</source>
        <translation>Neutral</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Strg+V</translation>
    </message>
    <message>
        <source>Shift+Insert</source>
        <translation>Umschalt+Einfg</translation>
    </message>
    <message>
        <source>Ctrl+Shift+V</source>
        <translation>Strg+Umschalt+V</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Control clipboard capture, appearance, launch behavior, and backups.</source>
        <translation>Aufzeichnung, Darstellung, Start und Sicherungen steuern.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Wrenfold Settings</source>
        <translation>Wrenfold-Einstellungen</translation>
    </message>
</context>
</TS>
