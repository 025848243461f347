<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutSection</name>
    <message>
        <source>ABOUT</source>
        <translation>À PROPOS</translation>
    </message>
    <message>
        <source>App version and storage details</source>
        <translation>Version de l&apos;app et détails du stockage</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Clipboard Entries Stored</source>
        <translation>Éléments enregistrés</translation>
    </message>
    <message>
        <source>Storage Usage</source>
        <translation>Espace utilisé</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Développeur</translation>
    </message>
</context>
<context>
    <name>AppearanceSection</name>
    <message>
        <source>APPEARANCE</source>
        <translation>APPARENCE</translation>
    </message>
    <message>
        <source>Colors, fonts, and display style</source>
        <translation>Couleurs, polices et style d&apos;affichage</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message>
        <source>Aurora themes only affect the menu bar popover, Settings, accent buttons, and hover treatment. Clipboard rows remain clean and readable.</source>
        <translation>Les thèmes Aurora ne s&apos;appliquent qu&apos;à la fenêtre surgissante, aux réglages, aux boutons d&apos;accent et au survol. Les éléments restent sobres et lisibles.</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Taille du texte</translation>
    </message>
    <message>
        <source>Accent / Copy Icon Color</source>
        <translation>Couleur d&apos;accent / de copie</translation>
    </message>
    <message>
        <source>The accent color is used for copy buttons and the menu bar icon.</source>
        <translation>La couleur d&apos;accent sert aux boutons de copie et à l&apos;icône de la barre.</translation>
    </message>
</context>
<context>
    <name>BackupFile</name>
    <message>
        <source>The file is not a regular file.</source>
        <translation>Ce fichier n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>The file is larger than 1 GB, more than a backup can hold.</source>
        <translation>Le fichier dépasse 1 Go, plus qu’une sauvegarde ne peut contenir.</translation>
    </message>
</context>
<context>
    <name>BackupSection</name>
    <message>
        <source>DATA &amp; BACKUP</source>
        <translation>DONNÉES ET SAUVEGARDE</translation>
    </message>
    <message>
        <source>Export, import, and deletion tools</source>
        <translation>Exporter, importer et supprimer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Export History</source>
        <translation>Exporter l&apos;historique</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Import History</source>
        <translation>Importer l&apos;historique</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Clear Today</source>
        <translation>Vider aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout vider</translation>
    </message>
    <message>
        <source>Clear actions require confirmation to avoid accidental deletion.</source>
        <translation>Vider demande une confirmation pour éviter toute suppression accidentelle.</translation>
    </message>
    <message>
        <source>Exporting History</source>
        <translation>Exportation de l&apos;historique</translation>
    </message>
    <message>
        <source>History exported successfully.</source>
        <translation>Historique exporté.</translation>
    </message>
    <message>
        <source>Export failed: </source>
        <translation>Échec de l&apos;exportation : </translation>
    </message>
    <message>
        <source>Importing History</source>
        <translation>Importation de l&apos;historique</translation>
    </message>
    <message>
        <source>History imported successfully.</source>
        <translation>Historique importé.</translation>
    </message>
    <message>
        <source>Import failed: </source>
        <translation>Échec de l&apos;importation : </translation>
    </message>
    <message>
        <source>Reading Backup %1%</source>
        <translation>Lecture de la sauvegarde : %1 %</translation>
    </message>
    <message>
        <source>Replacing History</source>
        <translation>Remplacement de l&apos;historique</translation>
    </message>
    <message>
        <source>Import History?</source>
        <translation>Importer l&apos;historique ?</translation>
    </message>
    <message>
        <source>Retention Period should match the timeline of your backup file.

Only the selected retention period is displayed in the Data Board.

Remaining data is not shown.</source>
        <translation>La durée de conservation doit correspondre à la période du fichier de sauvegarde.

Seule la durée de conservation choisie est affichée dans les données.

Le reste n&apos;est pas affiché.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Delete Today&apos;s History?</source>
        <translation>Supprimer l&apos;historique du jour ?</translation>
    </message>
    <message>
        <source>This removes only today&apos;s clipboard items.</source>
        <translation>Seuls les éléments d&apos;aujourd&apos;hui seront supprimés.</translation>
    </message>
    <message>
        <source>Delete Today</source>
        <translation>Supprimer aujourd&apos;hui</translation>
    </message>
    <message>
        <source>Delete All Clipboard History?</source>
        <translation>Supprimer tout l&apos;historique ?</translation>
    </message>
    <message>
        <source>This removes every clipboard item currently saved.</source>
        <translation>Tous les éléments enregistrés seront supprimés.</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Tout supprimer</translation>
    </message>
    <message>
        <source>Deleting Today&apos;s History</source>
        <translation>Suppression de l&apos;historique du jour</translation>
    </message>
    <message>
        <source>Today&apos;s history deleted successfully.</source>
        <translation>Historique du jour supprimé.</translation>
    </message>
    <message>
        <source>Deleting History</source>
        <translation>Suppression de l&apos;historique</translation>
    </message>
    <message>
        <source>History deleted successfully.</source>
        <translation>Historique supprimé.</translation>
    </message>
</context>
<context>
    <name>ClipboardDetailSheet</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Sensitive Clipboard Item</source>
        <translation>Élément sensible</translation>
    </message>
    <message>
        <source>Clipboard Item</source>
        <translation>Élément</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Sensitive Item Hidden</source>
        <translation>Élément sensible masqué</translation>
    </message>
    <message>
        <source>Use Reveal Content only when you intentionally want this item visible on screen.</source>
        <translation>N&apos;utilisez « Afficher le contenu » que si vous voulez vraiment voir cet élément à l&apos;écran.</translation>
    </message>
    <message>
        <source>Hide Content</source>
        <translation>Masquer le contenu</translation>
    </message>
    <message>
        <source>Reveal Content</source>
        <translation>Afficher le contenu</translation>
    </message>
</context>
<context>
    <name>ClipboardHistoryRow</name>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Sensitive</source>
        <translation>Sensible</translation>
    </message>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Élément sensible masqué</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Select a Date</source>
        <translation>Choisissez une date</translation>
    </message>
    <message>
        <source>Choose a date on the left to view clipboard history.</source>
        <translation>Choisissez une date à gauche pour voir l&apos;historique.</translation>
    </message>
    <message>
        <source>This cannot be undone.</source>
        <translation>Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>DataBoardSection</name>
    <message>
        <source>DATA BOARD</source>
        <translation>DONNÉES</translation>
    </message>
    <message>
        <source>Capture behavior, retention, and preview settings</source>
        <translation>Capture, conservation et aperçu</translation>
    </message>
    <message>
        <source>Retention Period</source>
        <translation>Durée de conservation</translation>
    </message>
    <message>
        <source>Reducing the retention will immediately wipe off your previous clips. Increasing it only affects future saves.</source>
        <translation>Réduire la durée efface aussitôt les éléments plus anciens. L’augmenter ne concerne que les prochains.</translation>
    </message>
    <message>
        <source>Capture Mode</source>
        <translation>Mode de capture</translation>
    </message>
    <message>
        <source>Suppression Window</source>
        <translation>Fenêtre d&apos;exclusion</translation>
    </message>
    <message>
        <source>Repeated identical copies within the selected time window are ignored. Default: 15 seconds.</source>
        <translation>Les copies identiques répétées dans ce délai sont ignorées. Par défaut : 15 secondes.</translation>
    </message>
    <message>
        <source>Deduplication is turned off and every clipboard change is recorded.</source>
        <translation>Le dédoublonnage est désactivé : chaque changement du presse-papiers est enregistré.</translation>
    </message>
    <message>
        <source>Preview Lines</source>
        <translation>Lignes d&apos;aperçu</translation>
    </message>
    <message>
        <source>Largest Item</source>
        <translation>Taille maximale</translation>
    </message>
    <message>
        <source>Copies larger than this are not recorded.</source>
        <translation>Les copies plus grandes ne sont pas enregistrées.</translation>
    </message>
    <message>
        <source>Record Images</source>
        <translation>Enregistrer les images</translation>
    </message>
    <message>
        <source>Pictures such as screenshots are recorded when a copy holds no text.</source>
        <translation>Les images comme les captures d’écran sont enregistrées quand une copie ne contient pas de texte.</translation>
    </message>
    <message>
        <source>Change Retention Period?</source>
        <translation>Changer la durée de conservation ?</translation>
    </message>
    <message>
        <source>Changing retention period will immediately wipe off your previous clips.</source>
        <translation>Changer la durée de conservation efface aussitôt les éléments plus anciens.</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Changer</translation>
    </message>
    <message>
        <source>Retention period updated.</source>
        <translation>Durée de conservation mise à jour.</translation>
    </message>
</context>
<context>
    <name>DayPage</name>
    <message>
        <source>Select</source>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>Select items to mask, unmask, or delete.</source>
        <translation>Sélectionnez des éléments à masquer, démasquer ou supprimer.</translation>
    </message>
    <message>
        <source>Mask Selected</source>
        <translation>Masquer la sélection</translation>
    </message>
    <message>
        <source>Unmask Selected</source>
        <translation>Démasquer la sélection</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Supprimer la sélection</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 sélectionné(s)</translation>
    </message>
    <message>
        <source>No Items for This Date</source>
        <translation>Aucun élément à cette date</translation>
    </message>
    <message>
        <source>Clipboard entries for this day will appear here.</source>
        <translation>Les éléments de ce jour apparaîtront ici.</translation>
    </message>
    <message>
        <source>No Matches</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>No clipboard items match the current search.</source>
        <translation>Aucun élément ne correspond à la recherche.</translation>
    </message>
    <message>
        <source>Clipboard items</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>FileDialogBackupChooser</name>
    <message>
        <source>Export Wrenfold Backup</source>
        <translation>Exporter une sauvegarde Wrenfold</translation>
    </message>
    <message>
        <source>Creates a backup of your clipboard history.</source>
        <translation>Crée une sauvegarde de votre historique.</translation>
    </message>
    <message>
        <source>Import Wrenfold Backup</source>
        <translation>Importer une sauvegarde Wrenfold</translation>
    </message>
    <message>
        <source>Select a Wrenfold backup file to restore your clipboard history.</source>
        <translation>Choisissez une sauvegarde Wrenfold pour restaurer votre historique.</translation>
    </message>
</context>
<context>
    <name>GeneralSection</name>
    <message>
        <source>GENERAL</source>
        <translation>GÉNÉRAL</translation>
    </message>
    <message>
        <source>Launch behavior and quick access options</source>
        <translation>Démarrage et accès rapide</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Start Monitoring Immediately</source>
        <translation>Surveiller dès le démarrage</translation>
    </message>
    <message>
        <source>Show Dock Icon</source>
        <translation>Afficher dans la barre des tâches</translation>
    </message>
    <message>
        <source>Global Shortcut</source>
        <translation>Raccourci global</translation>
    </message>
    <message>
        <source>Paste After Choosing</source>
        <translation>Coller après le choix</translation>
    </message>
    <message>
        <source>Paste Keys</source>
        <translation>Touches de collage</translation>
    </message>
    <message>
        <source>Sent to the window in front after Shift+Enter or Shift+click in the popover, and after every choice with Paste After Choosing. Terminals paste with Ctrl+Shift+V.</source>
        <translation>Envoyées à la fenêtre au premier plan après Maj+Entrée ou Maj+clic dans la fenêtre surgissante, et après chaque choix avec « Coller après le choix ». Les terminaux collent avec Ctrl+Maj+V.</translation>
    </message>
    <message>
        <source>Opens the menu bar popover even when Wrenfold is running in the background.</source>
        <translation>Ouvre la fenêtre surgissante même quand Wrenfold tourne en arrière-plan.</translation>
    </message>
</context>
<context>
    <name>HistoryBrowserController</name>
    <message>
        <source>Delete 1 Clipboard Item?</source>
        <translation>Supprimer 1 élément ?</translation>
    </message>
    <message>
        <source>Delete %1 Clipboard Items?</source>
        <translation>Supprimer %1 éléments ?</translation>
    </message>
</context>
<context>
    <name>HistoryItemListView</name>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Unmask</source>
        <translation>Démasquer</translation>
    </message>
    <message>
        <source>Mark as Sensitive</source>
        <translation>Marquer comme sensible</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>HistoryLabels</name>
    <message>
        <source>1 item</source>
        <translation>1 élément</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 éléments</translation>
    </message>
</context>
<context>
    <name>HistorySidebar</name>
    <message>
        <source>Search your copied items</source>
        <translation>Rechercher dans vos copies</translation>
    </message>
    <message>
        <source>No Clipboard History</source>
        <translation>Aucun historique</translation>
    </message>
    <message>
        <source>Copied text will appear here automatically.</source>
        <translation>Le texte copié apparaîtra ici automatiquement.</translation>
    </message>
    <message>
        <source>Explorer</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Open Settings (Ctrl+,)</source>
        <translation>Ouvrir les réglages (Ctrl+,)</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>Jours</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
</context>
<context>
    <name>ItemListModel</name>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Élément sensible masqué</translation>
    </message>
</context>
<context>
    <name>MenuBarAccess</name>
    <message>
        <source>Show clipboard history</source>
        <translation>Afficher l&apos;historique du presse-papiers</translation>
    </message>
</context>
<context>
    <name>MenuBarController</name>
    <message>
        <source>Clipboard History</source>
        <translation>Historique du presse-papiers</translation>
    </message>
    <message>
        <source>%1 (not saving: %2)</source>
        <translation>%1 (pas d&apos;enregistrement : %2)</translation>
    </message>
</context>
<context>
    <name>MenuBarItemDelegate</name>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Élément sensible masqué</translation>
    </message>
    <message>
        <source>Sensitive</source>
        <translation>Sensible</translation>
    </message>
</context>
<context>
    <name>MenuBarPopoverView</name>
    <message>
        <source>Clipboard History</source>
        <translation>Historique du presse-papiers</translation>
    </message>
    <message>
        <source>Search from recent 100 items</source>
        <translation>Rechercher dans les 100 derniers</translation>
    </message>
    <message>
        <source>No Matches</source>
        <translation>Aucun résultat</translation>
    </message>
    <message>
        <source>Try a different search.</source>
        <translation>Essayez une autre recherche.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Hide Dock App</source>
        <translation>Masquer la fenêtre</translation>
    </message>
    <message>
        <source>Open Dock App</source>
        <translation>Ouvrir la fenêtre</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Recent items</source>
        <translation>Éléments récents</translation>
    </message>
</context>
<context>
    <name>MenuBarPreviewPanel</name>
    <message>
        <source>Clipboard Preview</source>
        <translation>Aperçu</translation>
    </message>
</context>
<context>
    <name>MessageBoxPrompter</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>PreviewPanelLayout</name>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Élément sensible masqué</translation>
    </message>
</context>
<context>
    <name>QuitConfirmation</name>
    <message>
        <source>Quit Wrenfold?</source>
        <translation>Quitter Wrenfold ?</translation>
    </message>
    <message>
        <source>Clipboard monitoring will stop.</source>
        <translation>La surveillance du presse-papiers va s’arrêter.</translation>
    </message>
    <message>
        <source>Keep Running</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Quit Wrenfold</source>
        <translation>Quitter Wrenfold</translation>
    </message>
</context>
<context>
    <name>RecentItemsModel</name>
    <message>
        <source>Searching %1 matches</source>
        <translation>Recherche : %1 résultats</translation>
    </message>
    <message>
        <source>%1 recent items</source>
        <translation>%1 éléments récents</translation>
    </message>
    <message>
        <source>Sensitive item hidden</source>
        <translation>Élément sensible masqué</translation>
    </message>
</context>
<context>
    <name>SettingsEnums</name>
    <message>
        <source>1 Week</source>
        <translation>1 semaine</translation>
    </message>
    <message>
        <source>2 Weeks</source>
        <translation>2 semaines</translation>
    </message>
    <message>
        <source>1 Month</source>
        <translation>1 mois</translation>
    </message>
    <message>
        <source>2 Months</source>
        <translation>2 mois</translation>
    </message>
    <message>
        <source>3 Months</source>
        <translation>3 mois</translation>
    </message>
    <message>
        <source>6 Months</source>
        <translation>6 mois</translation>
    </message>
    <message>
        <source>1 Year</source>
        <translation>1 an</translation>
    </message>
    <message>
        <source>Record Every Copy</source>
        <translation>Enregistrer chaque copie</translation>
    </message>
    <message>
        <source>Suppress Consecutive Duplicates</source>
        <translation>Ignorer les doublons successifs</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>15 Seconds</source>
        <translation>15 secondes</translation>
    </message>
    <message>
        <source>30 Seconds</source>
        <translation>30 secondes</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>No Limit</source>
        <translation>Illimitée</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>Aurora Blue Light</source>
        <translation>Aurora bleu clair</translation>
    </message>
    <message>
        <source>Aurora Blue Dark</source>
        <translation>Aurora bleu sombre</translation>
    </message>
    <message>
        <source>Aurora Ember Light</source>
        <translation>Aurora braise clair</translation>
    </message>
    <message>
        <source>Aurora Ember Dark</source>
        <translation>Aurora braise sombre</translation>
    </message>
    <message>
        <source>Aurora Gold Light</source>
        <translation>Aurora or clair</translation>
    </message>
    <message>
        <source>Aurora Gold Dark</source>
        <translation>Aurora or sombre</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Petite</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Neutral</source>
        <translation>Neutre</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Shift+Insert</source>
        <translation>Maj+Inser</translation>
    </message>
    <message>
        <source>Ctrl+Shift+V</source>
        <translation>Ctrl+Maj+V</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Control clipboard capture, appearance, launch behavior, and backups.</source>
        <translation>Capture, apparence, démarrage et sauvegardes.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Wrenfold Settings</source>
        <translation>Réglages de Wrenfold</translation>
    </message>
</context>
</TS>
